// Resource and control identifiers of vanto_config's Windows dialog, shared
// by the resource script and the code that drives it.
#pragma once

#define IDR_VANTO_ICON 128
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_VANTO_CONFIG 102
#define IDM_ABOUTBOX 0x0010

#define IDC_RESOLUTION_LABEL 1004
#define IDC_EFFECTS 1009
#define IDC_MUSIC 1010
#define IDC_FULLSCREEN 1011
#define IDC_VBO 1012
#define IDC_TEXCOMP 1013
#define IDC_SHOW_FPS 1014
#define IDC_RESOLUTION 1018
#define IDC_EFFECT_VOLUME 1022
#define IDC_MUSIC_VOLUME 1023
#define IDC_MOVE_TRACK 1026
#define IDC_ADD_TRACK 1027
#define IDC_DELETE_TRACK 1028
#define IDC_ANISO_FILTER 1029
#define IDC_COLOUR_16 1030
#define IDC_COLOUR_32 1031
#define IDC_ADD_LEVEL 1034
#define IDC_DELETE_LEVEL 1035
#define IDC_MOVE_LEVEL 1036
#define IDC_LEVEL_LIST 1037
#define IDC_TRACK_LIST 1038
// The game's frame-rate cap and vertical sync, which the tool edits as well.
#define IDC_FPS_LIMIT 1039
#define IDC_VSYNC 1040
#define IDC_CONTROLS 1041
// The board of the world's times.
#define IDC_BOARD_ADDRESS 1042
#define IDC_BOARD_NAME 1043
#define IDC_SEND_RECORDS 1044
