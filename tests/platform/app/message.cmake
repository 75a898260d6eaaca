# BMessage: fields, delivery state and the flattened forms.
ks_test(NAME MessageTest SOURCES platform/app/MessageTest.cpp LIBS platform)
ks_test(NAME MessageFlattenTest SOURCES platform/app/MessageFlattenTest.cpp
	LIBS platform)
