// The page API object the host installs into every page, as a global of the page.

import type * as Core from './core_bundle';
import type * as Shell from './shell_bundle';

export type CorvaneApi = typeof Core & { readonly shell: typeof Shell.shell };

declare global {
  var __CORVANE__: CorvaneApi;
}
