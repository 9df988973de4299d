#pragma once
// Password boxes: every typed character shows as "*", whatever the style or
// skin would draw.

class QLineEdit;

// Masks the box (echo mode Password) with "*" as the mask character.
void SetPasswordBox(QLineEdit* box);
