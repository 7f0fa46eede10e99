// Ending a dialog that the toolkit shows natively (GTK message boxes, the colour chooser):
// those run GTK's own loop, which the toolkit's EndModal does not reach.
#pragma once

// Answers the native dialog behind widget (the toolkit's handle of the window) with Cancel, so
// that the loop that shows it returns. False when widget is no native dialog.
bool CancelNativeDialog(void* widget);
