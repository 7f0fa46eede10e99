/*
 * Checks that a widget is a GTK dialog and, if so, sends it the Cancel response.
 */
#include "gui/gtk/NativeDialog.h"

#include "gui/gtk/ToolkitSymbol.h"

namespace {

// GTK_RESPONSE_CANCEL: every native dialog of the toolkit reads it as Cancel.
constexpr int kResponseCancel = -6;

} // namespace

bool CancelNativeDialog(void* widget)
{
    using TypeFn = unsigned long (*)();
    using IsAFn = int (*)(void*, unsigned long);
    using ResponseFn = void (*)(void*, int);
    // Each lookup runs once, and its result, null included, is kept for later calls.
    static const auto dialogType = LookupToolkitSymbol<TypeFn>("gtk_dialog_get_type");
    static const auto isA = LookupToolkitSymbol<IsAFn>("g_type_check_instance_is_a");
    static const auto respond = LookupToolkitSymbol<ResponseFn>("gtk_dialog_response");
    // The null checks come first, as isA and dialogType are called in the last condition.
    if (!widget || !dialogType || !isA || !respond || !isA(widget, dialogType()))
        return false;
    respond(widget, kResponseCancel);
    return true;
}
