// A call with an argument of the wrong type: the typings must refuse it.
export async function wrongCall(): Promise<void> {
  await __CORVANE__.window.getCurrentWindow().setTitle(42);
}
