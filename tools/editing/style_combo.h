#pragma once
// The line-style combo of the symbology bar: its items are the style names the host knows, each
// carrying its style id, so the style chosen or taken over is the one applied.
class QComboBox;

namespace stylecombo {

// Fills the list with the host's style names from id 0 on; the style shown stays shown.
void Fill(QComboBox* box);
// Shows the style: its item, added (named by its number when the host has no name) when missing.
void Show(QComboBox* box, int id);
// The style shown, or -1 when none is.
int Shown(const QComboBox* box);

}  // namespace stylecombo
