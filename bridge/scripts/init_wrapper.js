// The bridge's core, run as one function so that its parts share nothing with the page.
(function () {
  __RAW_freeze_prototype__;
  __RAW_pattern_script__;
  __RAW_ipc_script__;
  __RAW_core_script__;
  __RAW_event_initialization_script__;
})();
