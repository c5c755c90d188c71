/*
 * Connection holds a reference to its object together with a signal handler id, and disconnects
 * before dropping the reference. Moving a Connection leaves the source with id 0, so only one
 * owner ever disconnects. Timeout wraps a one-shot g_timeout_add source; cancel removes the
 * pending source, and fire clears the id before running so that the run may start the timeout
 * again.
 */
#include "shell/gobject.hpp"

#include <utility>

namespace zama::shell {

Connection::Connection(gpointer instance, const char* signal, GCallback handler, gpointer data)
    : instance_(take_ref(G_OBJECT(instance))), id_(g_signal_connect(instance, signal, handler, data)) {}

Connection::Connection(Connection&& other) noexcept
    : instance_(std::move(other.instance_)), id_(std::exchange(other.id_, 0)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        disconnect();
        instance_ = std::move(other.instance_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Connection::disconnect() {
    // Already-disconnected handlers are skipped, since GLib warns when asked to disconnect an id
    // it does not know.
    if (instance_ && id_ != 0 && g_signal_handler_is_connected(instance_.get(), id_)) {
        g_signal_handler_disconnect(instance_.get(), id_);
    }
    id_ = 0;
    instance_.reset();
}

void Timeout::start(guint milliseconds, std::function<void()> run) {
    // Cancelling first keeps at most one source pending.
    cancel();
    run_ = std::move(run);
    id_ = g_timeout_add(milliseconds, fire, this);
}

void Timeout::cancel() {
    if (id_ != 0) g_source_remove(id_);
    id_ = 0;
    run_ = nullptr;
}

gboolean Timeout::fire(gpointer self) {
    auto* timeout = static_cast<Timeout*>(self);
    // Cleared before the run, so a cancel that comes later never removes a source that is already
    // ending.
    timeout->id_ = 0;  // the source ends with this call
    // The function is moved out first, so a run that starts the timeout again can replace run_
    // without destroying the function that is still running.
    auto run = std::exchange(timeout->run_, nullptr);
    run();  // may start the timeout again
    return G_SOURCE_REMOVE;
}

}  // namespace zama::shell
