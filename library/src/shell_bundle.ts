// The shell bundle: adds the read-only namespace `shell` to the page API object, when the
// page has one.

import { pageGlobal } from './internals';
import { namespace } from './namespace';
import * as shellMembers from './shell/shell';

export const shell = namespace(shellMembers);

const api = (pageGlobal as { __CORVANE__?: object }).__CORVANE__;
if (api !== undefined) {
  Object.defineProperty(api, 'shell', { value: shell, enumerable: true });
}
