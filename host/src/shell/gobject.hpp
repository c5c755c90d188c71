#pragma once
// Ownership of GLib handles that outlive one scope (inside one scope, g_autoptr/g_autofree):
// a reference, a signal connection that is cut before its object goes, and a timeout that is
// removed if its owner goes first.
#include <glib-object.h>

#include <functional>
#include <memory>

namespace zama::shell {

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

template <class T>
using Ref = std::unique_ptr<T, Unref>;

// Adopts the reference a *_new() call returned.
template <class T>
Ref<T> adopt(T* object) {
    return Ref<T>(object);
}
// Adds a reference of our own to an object someone else also holds.
template <class T>
Ref<T> take_ref(T* object) {
    return Ref<T>(static_cast<T*>(g_object_ref(object)));
}
// Owns a newly made widget, whose first reference is floating.
template <class T>
Ref<T> sink(T* object) {
    return Ref<T>(static_cast<T*>(g_object_ref_sink(object)));
}

// One handler on one object. It holds the object, so the disconnect never meets a freed
// instance, and disconnects when it goes: a callback never sees its owner half destroyed.
class Connection {
  public:
    Connection() = default;
    Connection(gpointer instance, const char* signal, GCallback handler, gpointer data);
    ~Connection() { disconnect(); }
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void disconnect();

  private:
    Ref<GObject> instance_;
    gulong id_ = 0;
};

// A one-shot timeout on the main loop. Starting it again replaces the pending run.
class Timeout {
  public:
    Timeout() = default;
    ~Timeout() { cancel(); }
    Timeout(const Timeout&) = delete;
    Timeout& operator=(const Timeout&) = delete;

    void start(guint milliseconds, std::function<void()> run);
    void cancel();

  private:
    static gboolean fire(gpointer self);

    guint id_ = 0;
    std::function<void()> run_;
};

}  // namespace zama::shell
