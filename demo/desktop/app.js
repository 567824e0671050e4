// The sample front end: shows where it runs and keeps a note in local storage.
document.getElementById("origin").textContent = location.origin + location.pathname;

const bridge = document.getElementById("bridge");
bridge.textContent = window.__CORVANE_INTERNALS__
  ? "The desktop bridge is installed in this page."
  : "No desktop bridge in this page (running in a plain browser tab).";

const notes = document.getElementById("notes");
notes.value = localStorage.getItem("velmora.notes") || "";
notes.addEventListener("input", () => localStorage.setItem("velmora.notes", notes.value));
