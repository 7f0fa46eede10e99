/*
 * Writes a wanted size into the allocation of a GTK widget that is not realised yet, through
 * functions looked up by name in the running process.
 */
#include "gui/gtk/FirstShow.h"

#include "gui/gtk/ToolkitSymbol.h"

namespace {

// GtkAllocation, which is GdkRectangle.
struct Allocation {
    // GTK fills this through a pointer, so the order and type of the fields must match its own
    // struct.
    int x, y, width, height;
};

} // namespace

void SizeBeforeFirstShow(void* widget, int width, int height)
{
    using AllocationFn = void (*)(void*, Allocation*);
    using RealizedFn = int (*)(void*);
    static const auto get = LookupToolkitSymbol<AllocationFn>("gtk_widget_get_allocation");
    static const auto set = LookupToolkitSymbol<AllocationFn>("gtk_widget_set_allocation");
    static const auto realized = LookupToolkitSymbol<RealizedFn>("gtk_widget_get_realized");
    if (!widget || width <= 0 || height <= 0 || !get || !set || !realized || realized(widget))
        return;
    // Read first so that x and y keep their values when only the size is replaced.
    Allocation allocation{};
    get(widget, &allocation);
    allocation.width = width;
    allocation.height = height;
    set(widget, &allocation);
}
