// WindowFrame: the window type the main window announces under openbox (see the header).
#include "WindowFrame.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb hands out replies allocated with malloc and leaves freeing them to the caller, so the smart
// pointer must use free and not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The 0 asks the server to create the atom if it does not exist yet. A failed request gives
// XCB_ATOM_NONE. Each call waits for the server's answer.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// `length` counts units of four bytes: 1 is enough for one window id, and 64 reads at most 256
// bytes. The result is null when the request fails.
Reply<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                         xcb_atom_t type, std::uint32_t length)
{
    return Reply<xcb_get_property_reply_t>(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, length), nullptr));
}

// The name the running window manager gives itself (_NET_WM_NAME of the window that
// _NET_SUPPORTING_WM_CHECK on the root names), or nothing without a manager that says it.
QByteArray ManagerName(xcb_connection_t* connection, xcb_window_t root)
{
    const auto check = Property(connection, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
    // Type, format and size are checked first, so that the copy below reads exactly four bytes
    // that are present.
    if (!check || check->type != XCB_ATOM_WINDOW || check->format != 32 || xcb_get_property_value_length(check.get()) != 4)
        return {};
    xcb_window_t manager = 0;
    std::memcpy(&manager, xcb_get_property_value(check.get()), sizeof manager);
    const auto name = Property(connection, manager, Atom(connection, "_NET_WM_NAME"), Atom(connection, "UTF8_STRING"), 64);
    if (!name || name->format != 8)
        return {};
    // The value has no terminating zero, so its length is passed along; QByteArray copies the
    // bytes before the reply is freed.
    return QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                      xcb_get_property_value_length(name.get()));
}

}  // namespace

void AskForCloseOnlyFrame(QWidget& window)
{
    // On other platforms, such as Wayland, there is no X11 connection to use.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    // winId() creates the native window if there is none yet, so the property has a window to be
    // set on.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    // The geometry is fetched only for its root, the root window of the screen this window is on.
    if (!geometry || ManagerName(connection, geometry->root) != "Openbox")
        return;
    // The list is in order of preference: a manager takes the first type it knows, so the normal
    // type is the fallback.
    const xcb_atom_t types[] = {Atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                Atom(connection, "_NET_WM_WINDOW_TYPE_NORMAL")};
    // Replaces the whole list of types set before; 32 is the bits per entry and 2 the number of
    // entries in `types`.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                        32, 2, types);
    // xcb buffers requests, so without the flush the change could wait until something else is
    // sent.
    xcb_flush(connection);
}
