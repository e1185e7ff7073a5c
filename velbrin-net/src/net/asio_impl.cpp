// The one translation unit that holds the compiled Asio and Beast implementations (the TLS module
// compiles its own copy, with Asio's TLS part).
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
