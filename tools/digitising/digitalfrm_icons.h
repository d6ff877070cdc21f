#pragma once
// The images of the digitising window's buttons, from the plug-in's icon set.
class QIcon;
class QWidget;

// Gives the buttons of the digitising window their images; the boundary and area buttons get the
// image lists that follow their mode.
void SetDigitalFormImages(QWidget* window);

// The image of the recently used object types' page.
QIcon RecentTypesImage();
