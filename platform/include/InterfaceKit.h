/*
 * The interface kit in one include.
 */
#ifndef INTERFACE_KIT_H
#define INTERFACE_KIT_H

#include <Bitmap.h>
#include <Font.h>
#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Rect.h>
#include <Region.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>

#endif // INTERFACE_KIT_H
