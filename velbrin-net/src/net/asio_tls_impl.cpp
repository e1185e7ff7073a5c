// Asio's compiled TLS part, for the TLS module alone.
#include <boost/asio/ssl/impl/src.hpp>
