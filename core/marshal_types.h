// The type bytes of Ruby's Marshal format 4.8: the one set of names the editor uses for
// them, whether it walks a dump, reads a value the markers lead to, or writes one.
#pragma once

#include "core/bytes.h"

namespace korvanth {

enum class MarshalType : Byte {
    Nil = '0',
    True = 'T',
    False = 'F',
    Fixnum = 'i',
    Float = 'f',
    Bignum = 'l',
    Symbol = ':',
    SymbolLink = ';',
    ObjectLink = '@',
    String = '"',
    Regexp = '/',
    Array = '[',
    Hash = '{',
    HashWithDefault = '}',
    Struct = 'S',
    Object = 'o',
    UserDefined = 'u',  // class symbol and the bytes its _dump returned
    UserMarshal = 'U',  // class symbol and the value its marshal_dump returned
    Data = 'd',
    Class = 'c',
    Module = 'm',
    OldModule = 'M',
    Ivars = 'I',      // the value that follows, then its instance variables
    Extended = 'e',   // module symbol, then the value it extends
    UserClass = 'C',  // class symbol, then the String, Regexp, Array or Hash of that class
};

[[nodiscard]] constexpr Byte typeByte(MarshalType type) noexcept
{
    return static_cast<Byte>(type);
}

}  // namespace korvanth
