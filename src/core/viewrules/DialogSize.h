// Bringing a stored dialog size into a usable range.
#pragma once

struct DialogExtent {
    int w;
    int h;
};

// Per dimension: a stored value of 0 or less (never stored: -1, or damaged) takes the fitted
// size; a value below the fitted size, which would cut off the dialog's contents, grows to
// it; a value beyond the display (when its size is known, > 0) shrinks to the display.
DialogExtent SaneDialogSize(long storedW, long storedH, int fittedW, int fittedH, int displayW,
                            int displayH);

// The size the manual's window opens at on a display's work area: three quarters of each side,
// enough for the contents beside a page of text (800 x 600) where the display has that, and
// no more than a page wants (1200 x 900); never beyond the display.
DialogExtent HelpWindowSize(int displayW, int displayH);
