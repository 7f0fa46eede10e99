// ToolkitEnvironment: what the window toolkit reads from the environment while it starts.
#pragma once

// GTK opens the display by probing OpenGL (GDK asks GLX for its version), which loads the
// machine's GL driver: on a software renderer that is half the start-up time and some 50 MiB
// of resident memory, for a program that never draws with OpenGL. GDK_GL=disable skips the
// probe. It is set for the toolkit's start only, so that the programs Morla starts (a login
// shell asked for its environment) get the environment Morla was given; the variables Morla
// shows were taken before either call.
class ToolkitEnvironment {
public:
    // Before the toolkit opens the display. A GDK_GL the user set is left as it is.
    static void BeforeStart();
    // Once the toolkit has started (whether or not it succeeded): removes what BeforeStart set.
    static void AfterStart();
};
