#pragma once

#include <string>
#include <string_view>

// The ISO 639-1 code of a language given by its ISO 639-2 code, in the terminology or the
// bibliographic form. A code that has no two-letter form is returned as it is.
std::string ShortenLanguageCode(std::string_view code);
