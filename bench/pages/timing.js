// What the benchmark pages share: the query, reports to the bench server, and timing. Each
// timed run is taken REPEAT times (the query's "repeat", else 3), keeping the fastest.
const params = new URLSearchParams(location.search);
const REPEAT = Number(params.get("repeat") || 3);

function report(name, value) {
  return fetch("/report/" + name, { method: "POST", body: JSON.stringify(value) });
}

async function seconds(run) {
  const start = performance.now();
  await run();
  return (performance.now() - start) / 1000;
}

async function best(run) {
  let fastest = Infinity;
  for (let i = 0; i < REPEAT; i++) fastest = Math.min(fastest, await seconds(run));
  return fastest;
}
