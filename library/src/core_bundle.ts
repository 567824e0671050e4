// The core bundle: the page API object, one frozen namespace without prototype per family.

import * as appMembers from './app';
import * as coreMembers from './core';
import * as dpiMembers from './dpi';
import * as eventMembers from './event';
import * as imageMembers from './image';
import * as menuMembers from './menu';
import * as mocksMembers from './mocks';
import { namespace } from './namespace';
import * as pathMembers from './path';
import * as trayMembers from './tray';
import * as webviewMembers from './webview';
import * as webviewWindowMembers from './webviewWindow';
import * as windowMembers from './window';

const { sizeValue: _sizeValue, positionValue: _positionValue, ...dpiPublic } = dpiMembers;
const { creationOptions: _creationOptions, ...windowPublic } = windowMembers;

export const app = namespace(appMembers);
export const core = namespace(coreMembers);
export const dpi = namespace(dpiPublic);
export const event = namespace(eventMembers);
export const image = namespace(imageMembers);
export const menu = namespace(menuMembers);
export const mocks = namespace(mocksMembers);
export const path = namespace(pathMembers);
export const tray = namespace(trayMembers);
export const webview = namespace(webviewMembers);
export const webviewWindow = namespace(webviewWindowMembers);
export const window = namespace(windowPublic);
