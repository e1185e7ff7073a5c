// Boost.URL has no packaged library here: its implementation is compiled once, in this file.
#include <boost/url/src.hpp>
