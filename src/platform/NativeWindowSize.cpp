#include "platform/NativeWindowSize.h"

#include <dlfcn.h>

namespace {

// GTK is loaded by the toolkit; the program is not linked against it directly, so its
// functions are looked up in the running process.
template <typename Fn> Fn Lookup(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

} // namespace

bool PendingNativeWindowSize(void* widget, int& width, int& height)
{
    using WindowFn = void* (*)(void*);
    using SizeFn = int (*)(void*);
    static const auto windowOf = Lookup<WindowFn>("gtk_widget_get_window");
    static const auto nativeWidth = Lookup<SizeFn>("gdk_window_get_width");
    static const auto nativeHeight = Lookup<SizeFn>("gdk_window_get_height");
    static const auto takenWidth = Lookup<SizeFn>("gtk_widget_get_allocated_width");
    static const auto takenHeight = Lookup<SizeFn>("gtk_widget_get_allocated_height");
    if (!widget || !windowOf || !nativeWidth || !nativeHeight || !takenWidth || !takenHeight)
        return false;
    void* window = windowOf(widget);
    if (!window)
        return false;
    // The native window's size follows each configure notice at once, the widget's
    // allocation the toolkit's next layout.
    width = nativeWidth(window);
    height = nativeHeight(window);
    return width > 1 && height > 1 &&
           (width != takenWidth(widget) || height != takenHeight(widget));
}
