// Builds the page API: the core bundle, the shell bundle, their typings and the package a
// front end depends on, into the folder given as the only argument. Runs offline: the tools
// come from node_modules, installed by `npm ci`.
//
// The core bundle is one function expression called at once; its result is kept in the page
// global __CORVANE_IIFE__ and then assigned to __CORVANE__ (a plain, writable property).

import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';

const here = path.dirname(fileURLToPath(import.meta.url));
const out = path.resolve(process.argv[2] ?? path.join(here, 'dist'));

// The bundles, in the order the page runs them.
const bundles = [
  {
    entry: 'src/core_bundle.ts',
    file: 'corvane-core.js',
    globalName: '__CORVANE_IIFE__',
    footer: 'window.__CORVANE__ = __CORVANE_IIFE__;',
  },
  { entry: 'src/shell_bundle.ts', file: 'corvane-shell.js' },
];

function typings() {
  const tsc = path.join(here, 'node_modules', 'typescript', 'bin', 'tsc');
  execFileSync(process.execPath, [tsc, '-p', path.join(here, 'tsconfig.json'), '--outDir',
    path.join(out, 'types')], { stdio: 'inherit' });
  copyFileSync(path.join(here, 'typings', 'index.d.ts'), path.join(out, 'types', 'index.d.ts'));
}

async function bundle({ entry, file, globalName, footer }) {
  await esbuild.build({
    entryPoints: [path.join(here, entry)],
    outfile: path.join(out, file),
    bundle: true,
    format: 'iife',
    globalName,
    footer: footer ? { js: footer } : undefined,
    target: 'es2022',
    minify: true,
    keepNames: true,
    legalComments: 'none',
    logLevel: 'warning',
  });
  console.log(`page API bundle ${file}: ${statSync(path.join(out, file)).size} bytes`);
}

function frontEndPackage() {
  const own = JSON.parse(readFileSync(path.join(here, 'package.json'), 'utf8'));
  const manifest = {
    name: own.name,
    version: own.version,
    description: own.description,
    license: own.license,
    types: 'types/index.d.ts',
    files: ['types', ...bundles.map((b) => b.file)],
  };
  writeFileSync(path.join(out, 'package.json'), `${JSON.stringify(manifest, null, 2)}\n`);
}

mkdirSync(out, { recursive: true });
typings();
for (const entry of bundles) await bundle(entry);
frontEndPackage();
