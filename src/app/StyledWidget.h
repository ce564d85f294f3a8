#pragma once

class QWidget;

// Paints a plain QWidget's style-sheet background (background colour,
// image, border), which QWidget itself leaves unpainted.
void paintStyledBackground(QWidget *widget);
