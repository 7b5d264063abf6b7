// Ids of the bitmaps in picture_resources.dll, for its resource script and the tests.
#pragma once

#define PICTURE_PALETTE_8 201
#define PICTURE_PALETTE_4 202
#define PICTURE_PALETTE_1 203
#define PICTURE_PIXELS_CUT 204
#define PICTURE_TABLE_CUT 205
#define PICTURE_TRUE_COLOUR 206
#define PICTURE_TOO_MANY_COLOURS 207
#define PICTURE_RUN_LENGTH 208
#define PICTURE_TOP_DOWN 209
#define PICTURE_NO_WIDTH 210
#define PICTURE_HEADER_TOO_LONG 211
#define PICTURE_HEADER_TOO_SHORT 212
#define PICTURE_HUGE_ROWS 213
#define PICTURE_PLAIN 214
