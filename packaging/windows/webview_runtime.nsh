; The web view runtime: found by the runtime probe, which runs the program's own discovery, and
; when none is found, installed by the runtime's bootstrapper, fetched from BOOTSTRAPPER_URL and
; run silently. Any failure stops the setup with a message before the program is installed.

; The bootstrapper's switches for an install without any window.
!define BOOTSTRAPPER_SWITCHES "/silent /install"
!define RUNTIME_NAME "Microsoft Edge WebView2 runtime"

; An address with a scheme is downloaded with the system's URL moniker (https, http, file);
; anything else is a path, copied.
!searchparse /noerrors "${BOOTSTRAPPER_URL}" "://" BOOTSTRAPPER_URL_REST

!macro ENSURE_WEBVIEW_RUNTIME
  InitPluginsDir
  File "/oname=$PLUGINSDIR\runtime_probe.exe" "${PROBE}"
  ClearErrors
  ExecWait '"$PLUGINSDIR\runtime_probe.exe"' $0
  ${If} ${Errors}
  ${OrIf} $0 != 0
    Call InstallWebviewRuntime
  ${Else}
    DetailPrint "The ${RUNTIME_NAME} is installed."
  ${EndIf}
!macroend

; Stops the setup: the message (with the reason in $R1) and a failed exit status.
Function WebviewRuntimeFailed
  DetailPrint "The ${RUNTIME_NAME} could not be installed: $R1"
  MessageBox MB_OK|MB_ICONSTOP "${PRODUCT_NAME} needs the ${RUNTIME_NAME}, which could not \
    be installed: $R1.$\r$\n$\r$\nNothing was installed. Check the internet connection and run \
    this setup again, or install the runtime from Microsoft first." /SD IDOK
  SetErrorLevel 2
  Abort
FunctionEnd

; $R0: where the bootstrapper is put.
Function DownloadBootstrapper
  DetailPrint "Downloading the ${RUNTIME_NAME} setup from ${BOOTSTRAPPER_URL}"
!ifdef BOOTSTRAPPER_URL_REST
  System::Call 'urlmon::URLDownloadToFileW(p 0, w "${BOOTSTRAPPER_URL}", w "$R0", i 0, p 0) i .r0'
  ${If} $0 != 0
    IntFmt $1 "0x%08X" $0
    StrCpy $R1 "downloading its setup from ${BOOTSTRAPPER_URL} failed (error $1)"
    Call WebviewRuntimeFailed
  ${EndIf}
!else
  ClearErrors
  CopyFiles /SILENT "${BOOTSTRAPPER_URL}" "$R0"
  ${If} ${Errors}
  ${OrIfNot} ${FileExists} "$R0"
    StrCpy $R1 "its setup could not be copied from ${BOOTSTRAPPER_URL}"
    Call WebviewRuntimeFailed
  ${EndIf}
!endif
FunctionEnd

Function InstallWebviewRuntime
  StrCpy $R0 "$PLUGINSDIR\webview_bootstrapper.exe"
  Call DownloadBootstrapper
  DetailPrint "Installing the ${RUNTIME_NAME}"
  ClearErrors
  ExecWait '"$R0" ${BOOTSTRAPPER_SWITCHES}' $0
  ${If} ${Errors}
    StrCpy $R1 "its setup could not be started"
    Call WebviewRuntimeFailed
  ${ElseIf} $0 != 0
    StrCpy $R1 "its setup ended with status $0"
    Call WebviewRuntimeFailed
  ${EndIf}
FunctionEnd
