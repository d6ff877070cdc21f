#pragma once
// The images of the tools window's buttons (the plug-in's own icon set, resources under :/icons).
class QWidget;

// Gives the buttons of the tools window and its bars their images.
void SetToolsWindowImages(QWidget* window);
