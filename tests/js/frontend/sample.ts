// A front end's use of every namespace of the page API, type-checked against the typings of
// the package it depends on.

const api = __CORVANE__;

export async function everyNamespace(): Promise<void> {
  const version: string = await api.app.getVersion();
  const isInstaller = (await api.app.getBundleType()) === api.app.BundleType.Nsis;
  const icon = await api.app.defaultWindowIcon();
  await api.app.setTheme('dark');

  const answer = await api.core.invoke<number>('plugin:x|y', { a: 1 });
  const channel = new api.core.Channel<string>((message) => console.log(message.length));
  const listener = await api.core.addPluginListener<string>('p', 'e', (text) => text.trim());
  await listener.unregister();
  const src: string = api.core.convertFileSrc('/a.png');

  const size = new api.dpi.LogicalSize(800, 600).toPhysical(1.5);
  const position = new api.dpi.Position(new api.dpi.PhysicalPosition({ x: 1, y: 2 }));

  const unlisten = await api.event.listen<{ n: number }>('note', (event) => event.payload.n);
  await api.event.once(api.event.BuiltinEvent.WINDOW_FOCUS, () => {});
  await api.event.emitTo({ kind: 'Window', label: 'main' }, 'note', { n: 1 });
  unlisten();

  const image = await api.image.Image.new(new Uint8Array(4), 1, 1);
  const pixels: Uint8Array = await image.rgba();

  const menu = await api.menu.Menu.new({
    items: [{ text: 'Open', accelerator: 'Ctrl+O', action: (id) => console.log(id) }],
  });
  await menu.popup(new api.dpi.LogicalPosition(1, 2));

  api.mocks.mockIPC((cmd) => (cmd === 'plugin:app|version' ? '1' : null));
  api.mocks.clearMocks();

  const home: string = await api.path.homeDir();
  const joined = await api.path.join(home, 'a', api.path.sep());
  void api.path.BaseDirectory.AppData;

  const tray = await api.tray.TrayIcon.new({ tooltip: 'Velmora', menu });
  await tray.setShowMenuOnLeftClick(false);

  const webview = api.webview.getCurrentWebview();
  await webview.setZoom(1.25);

  const both = api.webviewWindow.getCurrentWebviewWindow();
  await both.setZoom(1);
  await both.setTitle('both');

  const window = api.window.getCurrentWindow();
  await window.setTitle('Velmora');
  await window.setSize(size);
  await window.setPosition(position);
  const inner = await window.innerSize();
  await window.onCloseRequested((event) => event.preventDefault());

  await api.shell.open('https://example.org');
  const command = api.shell.Command.create('tool', ['--version']);
  command.stdout.on('data', (line) => console.log(line.length));
  const child = await command.spawn();
  await child.write('input');

  console.log(version, isInstaller, icon, answer, channel.id, src, pixels, joined, inner.width);
}
