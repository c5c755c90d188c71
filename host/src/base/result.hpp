#pragma once
// How host code reports failure: a function returns a Result, either its value or an Error
// with a code a caller can act on and a message a person can read, rather than throwing or
// filling an out-parameter. Header only and below every other layer, so all of them can use it.
#include <string>
#include <utility>
#include <variant>

namespace zama {

enum class ErrorCode {
    malformed,          // a message that cannot be read at all
    invalid_argument,   // an argument that is missing or of the wrong kind
    not_allowed,        // refused by the grants
    not_found,          // no such command or asset
    not_supported,      // granted, but this host does not implement it
    damaged,            // stored data that does not decode
    bad_configuration,  // the compiled-in configuration is incomplete or inconsistent
    unavailable,        // the system refused a resource, such as a thread
    busy,               // the same work is already running
    bad_feed,           // an update feed that cannot be used
    bad_signature,      // a download whose signature does not verify against the configured key
    network,            // a request that failed, was refused or came back short
    not_writable,       // a folder that refuses a new file
    io,                 // any other file-system failure
};

struct Error {
    ErrorCode code;
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only on success (ok()); std::bad_variant_access otherwise.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // Only on failure (!ok()).
    const Error& error() const { return std::get<1>(state_); }

  private:
    std::variant<T, Error> state_;
};

// The value of a step that only succeeds or fails.
struct Done {};
using Status = Result<Done>;

}  // namespace zama
