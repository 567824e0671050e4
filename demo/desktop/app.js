// The sample front end: shows where it runs, asks the host through the page API library for
// the app version and the window's size (or shows why it may not), and keeps a note in local
// storage.
document.getElementById("origin").textContent = location.origin + location.pathname;

const bridge = document.getElementById("bridge");
bridge.textContent = window.__CORVANE_INTERNALS__
  ? "The desktop bridge is installed in this page."
  : "No desktop bridge in this page (running in a plain browser tab).";

// Shows a host fact, or the host's refusal, in the element with that id.
async function showFact(id, ask) {
  const element = document.getElementById(id);
  try {
    element.textContent = await ask();
  } catch (refusal) {
    element.textContent = `refused: ${refusal}`;
    element.classList.add("refused");
  }
}

async function showHostFacts(api) {
  const win = api.window.getCurrentWindow();
  await showFact("app-version", () => api.app.getVersion());
  await showFact("window-size", async () => {
    const size = await win.innerSize();
    return `${size.width} × ${size.height} physical pixels`;
  });
}

if (window.__CORVANE__) {
  showHostFacts(window.__CORVANE__);
  window.__CORVANE__.window.getCurrentWindow()
    .onResized(() => showHostFacts(window.__CORVANE__))
    .catch(() => {});
} else {
  for (const id of ["app-version", "window-size"]) {
    document.getElementById(id).textContent = "no desktop host";
  }
}

const notes = document.getElementById("notes");
notes.value = localStorage.getItem("velmora.notes") || "";
notes.addEventListener("input", () => localStorage.setItem("velmora.notes", notes.value));
