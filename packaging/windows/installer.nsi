; Taskgrid's installer: per user, no administrator rights. scripts/windows
; passes VERSION, STAGE (the portable folder), FILELIST (the uninstaller's
; Delete and RMDir lines for exactly the staged files) and OUTFILE.
; A 64-bit installer for a 64-bit program (it also runs where Windows has no
; 32-bit layer, as under a 64-bit-only Wine).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"

!define PRODUCT "Taskgrid"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Taskgrid"
!define PROGID "Taskgrid.ScheduleFile"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Taskgrid"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${STAGE}\taskgrid.ico"
!define MUI_UNICON "${STAGE}\taskgrid.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\taskgrid.exe"
!insertmacro MUI_PAGE_DIRECTORY
; The description goes below the list, which leaves the list room for its names.
!define MUI_COMPONENTSPAGE_SMALLDESC
!define MUI_COMPONENTSPAGE_TEXT_DESCRIPTION_INFO \
    "Taskgrid itself is always installed. Point at a component to see what it does."
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Taskgrid" SecMain
    SectionIn RO
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Taskgrid.lnk" "$INSTDIR\taskgrid.exe" "" "$INSTDIR\taskgrid.exe" 0
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Orvane"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\taskgrid.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Offered, not chosen by default: Taskgrid is added to "Open with" for the
; schedule file types, without taking them from another program.
Section /o "Open with: .mpp, .mpt, .mpx files" SecAssociate
    WriteRegStr HKCU "Software\Classes\${PROGID}" "" "Project schedule file"
    WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\taskgrid.exe,0"
    WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\taskgrid.exe" "%1"'
    WriteRegStr HKCU "Software\Classes\.mpp\OpenWithProgids" "${PROGID}" ""
    WriteRegStr HKCU "Software\Classes\.mpt\OpenWithProgids" "${PROGID}" ""
    WriteRegStr HKCU "Software\Classes\.mpx\OpenWithProgids" "${PROGID}" ""
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Associations" "1"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecMain} \
        "The Taskgrid window and taskgrid-convert, with a Start menu entry."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecAssociate} \
        "Adds Taskgrid to Open with for .mpp, .mpt and .mpx files. The program that opens them now stays their default."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Everything the installer made goes, the program's settings too. Only the
; installed files are deleted, never the folder wholesale: it may have been
; chosen as a folder that holds other files. Workbooks the program wrote into
; Documents are the user's and stay.
Section "Uninstall"
    Delete "$SMPROGRAMS\Taskgrid.lnk"
    !include "${FILELIST}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegValue HKCU "Software\Classes\.mpp\OpenWithProgids" "${PROGID}"
    DeleteRegValue HKCU "Software\Classes\.mpt\OpenWithProgids" "${PROGID}"
    DeleteRegValue HKCU "Software\Classes\.mpx\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty HKCU "Software\Classes\.mpp\OpenWithProgids"
    DeleteRegKey /ifempty HKCU "Software\Classes\.mpt\OpenWithProgids"
    DeleteRegKey /ifempty HKCU "Software\Classes\.mpx\OpenWithProgids"
    DeleteRegKey /ifempty HKCU "Software\Classes\.mpp"
    DeleteRegKey /ifempty HKCU "Software\Classes\.mpt"
    DeleteRegKey /ifempty HKCU "Software\Classes\.mpx"
    DeleteRegKey HKCU "Software\Classes\${PROGID}"
    DeleteRegKey HKCU "Software\Orvane\Taskgrid"
    DeleteRegKey /ifempty HKCU "Software\Orvane"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
