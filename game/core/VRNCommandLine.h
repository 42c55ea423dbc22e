// The rules both programs' command lines share: arguments of at most
// kMaxArgument characters, and a bad option reported as a warning that ends
// the parsing (the options read so far stay in force).
#pragma once

#include <cstddef>

constexpr size_t kMaxArgument = 255;

// The message, chosen by the interface language, with the argument becomes
// the error text and is shown as a warning (ShowPendingError), then cleared.
void WarnOption(const char* english, const char* german, const char* argument);

// When the argument is longer than kMaxArgument: the warning "Argument too
// long" with its first 16 characters, and true.
bool WarnIfTooLong(const char* argument);

// The option word after its lead character, with 'A'-'Z' lower-cased; word
// holds kMaxArgument + 1 characters and the argument is not too long.
void OptionWord(char* word, const char* argument);
