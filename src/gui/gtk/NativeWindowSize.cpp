/*
 * Compares the size of a widget's GDK window with the size the widget was last allocated and
 * reports a difference.
 */
#include "gui/gtk/NativeWindowSize.h"

#include "gui/gtk/ToolkitSymbol.h"

bool PendingNativeWindowSize(void* widget, int& width, int& height)
{
    using WindowFn = void* (*)(void*);
    using SizeFn = int (*)(void*);
    static const auto windowOf = LookupToolkitSymbol<WindowFn>("gtk_widget_get_window");
    static const auto nativeWidth = LookupToolkitSymbol<SizeFn>("gdk_window_get_width");
    static const auto nativeHeight = LookupToolkitSymbol<SizeFn>("gdk_window_get_height");
    static const auto takenWidth = LookupToolkitSymbol<SizeFn>("gtk_widget_get_allocated_width");
    static const auto takenHeight = LookupToolkitSymbol<SizeFn>("gtk_widget_get_allocated_height");
    if (!widget || !windowOf || !nativeWidth || !nativeHeight || !takenWidth || !takenHeight)
        return false;
    void* window = windowOf(widget);
    // A widget has no GDK window before it is realised.
    if (!window)
        return false;
    // The native window's size follows each configure notice at once, the widget's
    // allocation the toolkit's next layout.
    width = nativeWidth(window);
    height = nativeHeight(window);
    // A side of one pixel or less counts as no size yet. A window of 800 x 600 with an allocation
    // of 640 x 480 gives true; width and height are filled in either way.
    return width > 1 && height > 1 &&
           (width != takenWidth(widget) || height != takenHeight(widget));
}
