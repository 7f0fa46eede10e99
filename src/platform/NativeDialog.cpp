#include "platform/NativeDialog.h"

#include <dlfcn.h>

namespace {

// GTK is loaded by the toolkit; the program is not linked against it directly, so its
// functions are looked up in the running process.
template <typename Fn> Fn Lookup(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

// GTK_RESPONSE_CANCEL: every native dialog of the toolkit reads it as Cancel.
constexpr int kResponseCancel = -6;

} // namespace

bool CancelNativeDialog(void* widget)
{
    using TypeFn = unsigned long (*)();
    using IsAFn = int (*)(void*, unsigned long);
    using ResponseFn = void (*)(void*, int);
    static const auto dialogType = Lookup<TypeFn>("gtk_dialog_get_type");
    static const auto isA = Lookup<IsAFn>("g_type_check_instance_is_a");
    static const auto respond = Lookup<ResponseFn>("gtk_dialog_response");
    if (!widget || !dialogType || !isA || !respond || !isA(widget, dialogType()))
        return false;
    respond(widget, kResponseCancel);
    return true;
}
