#include "platform/FirstShow.h"

#include <dlfcn.h>

namespace {

// GTK is loaded by the toolkit; the program is not linked against it directly, so its
// functions are looked up in the running process.
template <typename Fn> Fn Lookup(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

// GtkAllocation, which is GdkRectangle.
struct Allocation {
    int x, y, width, height;
};

} // namespace

void SizeBeforeFirstShow(void* widget, int width, int height)
{
    using AllocationFn = void (*)(void*, Allocation*);
    using RealizedFn = int (*)(void*);
    static const auto get = Lookup<AllocationFn>("gtk_widget_get_allocation");
    static const auto set = Lookup<AllocationFn>("gtk_widget_set_allocation");
    static const auto realized = Lookup<RealizedFn>("gtk_widget_get_realized");
    if (!widget || width <= 0 || height <= 0 || !get || !set || !realized || realized(widget))
        return;
    Allocation allocation{};
    get(widget, &allocation);
    allocation.width = width;
    allocation.height = height;
    set(widget, &allocation);
}
