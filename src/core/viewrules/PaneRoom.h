// How much room a pane beside the grid takes when the window is small.
#pragma once

// The size a pane that gives way to the grid takes: spare is how much more room the grid has
// than it wants (negative when it has less). The pane shrinks by what the grid lacks, down to
// its minimum, and grows back by what the grid can spare, up to the size the user gave it.
int GivingPaneSize(int current, int wanted, int minimum, int spare);
