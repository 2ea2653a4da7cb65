# Writes a C++ source that holds a file's bytes, for a text the program carries within itself.
#   cmake -DINPUT=FILE -DOUTPUT=SOURCE.cpp -DFUNCTION=qualified::name -DHEADER=header.h -P embed.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# Forty bytes a line, so that the generated file stays readable to an editor.
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){40})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT} by scripts/embed.cmake.
#include \"${HEADER}\"

namespace {
const char BYTES[${size} + 1] = {
    ${bytes}'\\0'};
}  // namespace

std::string_view ${FUNCTION}() { return {BYTES, ${size}}; }
")
