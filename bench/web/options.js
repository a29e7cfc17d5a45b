// The benches' command-line options after the harness's four: `--name VALUE`.
"use strict";

// The value after `name` as given, or `fallback` when it is not there.
function textOption(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 5 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

function numberOption(name, fallback) {
  const text = textOption(name);
  if (text === undefined) return fallback;
  const value = Number(text);
  if (!Number.isFinite(value)) throw new Error(`${name} takes a number, not ${JSON.stringify(text)}`);
  return value;
}

module.exports = {textOption, numberOption};
