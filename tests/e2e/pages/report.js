// Pages report what they see to the test server: POST /report/NAME with a JSON body.
function report(name, value) {
  return fetch("/report/" + name, { method: "POST", body: JSON.stringify(value) });
}
