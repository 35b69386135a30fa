; The Windows installer of Vanto, made with makensis by tools/build-windows.sh:
;   makensis -DVERSION=1.0.1.0 -DGAME_DIR=<the game folder> -DOUT_FILE=<setup.exe> vanto.nsi
; It installs both programs and the game's data under Program Files (without
; a settings.ini: an installed game keeps the player's files in
; %APPDATA%\Vanto), Start-menu entries for the game and its settings tool,
; and an uninstaller listed among the system's programs. The uninstaller
; removes the program and keeps the player's settings and records unless the
; player ticks their removal.
; A 64-bit installer for the 64-bit game: Program Files and the registry's
; own view, with no 32-bit Windows (or Wine) needed to run it.
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vanto"

Name "Vanto"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\Vanto"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "Vanto ${VERSION}"

VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "Vanto"
VIAddVersionKey "CompanyName" "The Vanto developers"
VIAddVersionKey "FileDescription" "Vanto setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright 2026 The Vanto developers (MIT licence)"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${GAME_DIR}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Vanto" GameFiles
  SectionIn RO
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r /x settings.ini "${GAME_DIR}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Vanto"
  CreateShortcut "$SMPROGRAMS\Vanto\Vanto.lnk" "$INSTDIR\vanto.exe"
  CreateShortcut "$SMPROGRAMS\Vanto\Vanto Settings.lnk" "$INSTDIR\vanto_config.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vanto"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Vanto developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vanto.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "un.Vanto" UnGameFiles
  SectionIn RO
  SetShellVarContext all
  ; What the installer put there, folder by folder: nothing else in the
  ; folder is touched.
  RMDir /r "$INSTDIR\Levels"
  RMDir /r "$INSTDIR\Menu"
  RMDir /r "$INSTDIR\Music"
  RMDir /r "$INSTDIR\Sounds"
  RMDir /r "$INSTDIR\Textures"
  RMDir /r "$INSTDIR\effects"
  RMDir /r "$INSTDIR\Fonts"
  Delete "$INSTDIR\vanto.exe"
  Delete "$INSTDIR\vanto_config.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Vanto\Vanto.lnk"
  Delete "$SMPROGRAMS\Vanto\Vanto Settings.lnk"
  RMDir "$SMPROGRAMS\Vanto"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; Unticked unless the player ticks it; a silent uninstall keeps them.
Section /o "un.My settings, records and screenshots" UnPlayerFiles
  SetShellVarContext current
  RMDir /r "$APPDATA\Vanto"
SectionEnd
