; The Windows installer of the programs, for makensis (Debian's nsis):
;
;   makensis -DVERSION=0.1.0 -DPROGRAMS=DIR -DDOCS=DIR -DOUTFILE=setup.exe pelkit.nsi
;
; PROGRAMS holds ticker.exe, hotspots.exe, form.exe and paint.exe, DOCS the
; README.md and LICENSE. It installs them into Program Files\pelkit for
; every user of the machine, with a Start-menu entry for each program, an
; uninstaller, and the entry in the system's list of installed programs
; that runs it. /S installs (and the uninstaller's /S removes) without a
; question. The installer is a 64-bit program: the programs are, and a
; 64-bit system need not run 32-bit code to install them.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\pelkit"

Name "pelkit ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\pelkit"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "pelkit ${VERSION}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!macro PROGRAM name title
  File "${PROGRAMS}\${name}.exe"
  CreateShortcut "$SMPROGRAMS\pelkit\${title}.lnk" "$INSTDIR\${name}.exe" "" \
                 "$INSTDIR\${name}.exe" 0
!macroend

Section "pelkit"
  SetShellVarContext all
  SetRegView 64
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\pelkit"
  !insertmacro PROGRAM ticker "Ticker"
  !insertmacro PROGRAM hotspots "Hotspots"
  !insertmacro PROGRAM form "Form"
  !insertmacro PROGRAM paint "Paint"
  File "${DOCS}\README.md"
  File "${DOCS}\LICENSE"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\pelkit\Uninstall pelkit.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "pelkit"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "pelkit"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ticker.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  Delete "$INSTDIR\ticker.exe"
  Delete "$INSTDIR\hotspots.exe"
  Delete "$INSTDIR\form.exe"
  Delete "$INSTDIR\paint.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\pelkit\Ticker.lnk"
  Delete "$SMPROGRAMS\pelkit\Hotspots.lnk"
  Delete "$SMPROGRAMS\pelkit\Form.lnk"
  Delete "$SMPROGRAMS\pelkit\Paint.lnk"
  Delete "$SMPROGRAMS\pelkit\Uninstall pelkit.lnk"
  RMDir "$SMPROGRAMS\pelkit"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
