# cmake -DINPUT=picture.png -DOUTPUT=file.cpp -P EmbedIcon.cmake
file(READ ${INPUT} bytes HEX)
string(LENGTH "${bytes}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
file(WRITE ${OUTPUT}
	"// Made from ${INPUT} at build time.\n"
	"extern const unsigned char kKestraneIcon[] = {${bytes}};\n"
	"extern const unsigned int kKestraneIconSize = ${size};\n")
