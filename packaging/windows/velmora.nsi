; The Windows setup program: a per-user install (no elevation) into the user's programs folder,
; with a Start-menu shortcut, an uninstaller and its Apps-and-features entry. The web view
; runtime is installed first when none is found, so a failure there leaves nothing behind.
; Every page and question has a silent answer: `setup.exe /S`, `uninstall.exe /S`.
;
; The build (packaging/windows/CMakeLists.txt) defines every value below on makensis's command
; line: VERSION, PRODUCT_NAME, COMPANY_NAME, COPYRIGHT, IDENTIFIER, PROGRAM (the program file
; to ship), PROGRAM_FILE (its installed name), PROBE (the runtime probe), ICON,
; BOOTSTRAPPER_URL (an address, or a plain path to copy), COMPRESSOR and OUTFILE; and
; SIGN_COMMAND when releases are signed.

Unicode true
Target amd64-unicode
SetCompressor /SOLID ${COMPRESSOR}
RequestExecutionLevel user
ManifestDPIAware true

; Signing: makensis runs the command on the uninstaller before it packs it and on the finished
; setup, "%1" naming the file.
!ifdef SIGN_COMMAND
  !uninstfinalize '${SIGN_COMMAND}'
  !finalize '${SIGN_COMMAND}'
!endif

!include LogicLib.nsh
!include FileFunc.nsh
!include webview_runtime.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT_NAME}.lnk"
; The web view's profile: the user's data, which neither an upgrade nor a silent uninstall
; removes.
!define PROFILE_FOLDER "$LOCALAPPDATA\${IDENTIFIER}"

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "${PRODUCT_NAME} ${VERSION}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT_NAME}"
; An upgrade goes where the installed version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey "CompanyName" "${COMPANY_NAME}"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey "FileDescription" "${PRODUCT_NAME} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; First, so that the program's files are written only once the runtime is there.
Section "-WebView runtime"
  !insertmacro ENSURE_WEBVIEW_RUNTIME
SectionEnd

Section "-Program"
  SetOutPath "$INSTDIR"
  File "/oname=${PROGRAM_FILE}" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${PROGRAM_FILE}" "" "$INSTDIR\${PROGRAM_FILE}" 0

  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${COMPANY_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM_FILE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The user's data is asked about first, and the entry goes last: once it is gone, so is
; everything else.
Section "Uninstall"
  MessageBox MB_YESNO|MB_ICONQUESTION \
    "Also remove your ${PRODUCT_NAME} data (sign-ins, settings and caches in ${PROFILE_FOLDER})?" \
    /SD IDNO IDNO keep_profile
  RMDir /r "${PROFILE_FOLDER}"
  keep_profile:

  Delete "$INSTDIR\${PROGRAM_FILE}"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; The user's programs folder above it is Windows' own, shared by every per-user program.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
