#pragma once

// Registers every compiled-in font with the font database and maps the
// families the style sheet and the about box name, where no installed font
// carries them, to the compiled-in open fonts that stand in for them.
// Returns how many font files were registered. Start-up calls it once,
// after the application object exists.
int loadApplicationFonts();
