"""WebDriver control of the application: a client drives the test host showing the demo
front end through WebKitWebDriver, and the production program refuses automation."""

import json
import os
import stat
import unittest
from unittest import mock

from selenium import webdriver
from selenium.common.exceptions import SessionNotCreatedException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.wait import WebDriverWait
from selenium.webdriver.webkitgtk.options import Options

from harness import (HERE, TEST_HOST, PageServer, artifact, context_for, temporary_folder,
                     wait_for, xsession)

VELMORA = os.environ["VELMORA_BINARY"]
# The development front end, served as the test pages are.
DEMO = os.path.join(HERE, "..", "..", "demo", "desktop")
# The driver starts the program, so a small wrapper records how the program ended. The
# driver stops the process it started when the session ends, so the program runs in a
# process of its own that the wrapper waits for.
WRAPPER = """#!/bin/sh
("$@"; echo $? > "{status}.part"; mv "{status}.part" "{status}") &
wait
"""


def wrapper(folder, status_path):
    path = os.path.join(folder, "run.sh")
    with open(path, "w") as file:
        file.write(WRAPPER.format(status=status_path))
    os.chmod(path, stat.S_IRWXU)
    return path


def read_when_written(path):
    """The text of `path` once it exists."""
    wait_for(lambda: os.path.exists(path), f"{path} to be written")
    with open(path) as file:
        return file.read().strip()


def options(binary, program, *args):
    """Starts `binary` with `args`; the driver matches the browser name against the name the
    application reports, its program's name."""
    chosen = Options()
    chosen.binary_location = binary
    chosen.set_capability("browserName", os.path.basename(program))
    for arg in args:
        chosen.add_argument(arg)
    return chosen


def grant_demo():
    """What the demo front end asks the host for, and the test plugin's echo."""
    commands = ["plugin:app|version", "plugin:window|inner_size", "plugin:event|listen",
                "plugin:velmora-test|echo"]
    return {"capabilities": [{"identifier": "demo", "windows": ["main"], "local": True,
                              "permissions": [{"commands": commands}]}]}


class WebDriverTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = xsession.VirtualDisplay(window_manager=True).__enter__()
        cls.addClassCleanup(cls.display.__exit__, None, None, None)
        cls.server = PageServer(DEMO).__enter__()
        cls.addClassCleanup(cls.server.__exit__, None, None, None)

    def test_a_client_drives_the_demo_front_end_and_the_session_ends_with_it(self):
        context = context_for(self.server, "index.html")
        context.update(grant_demo())
        with temporary_folder() as folder:
            context_path = os.path.join(folder, "context.json")
            with open(context_path, "w") as file:
                json.dump(context, file)
            status_path = os.path.join(folder, "status")
            run = wrapper(folder, status_path)
            # The driver passes its environment on to the program: its data goes to the folder.
            with mock.patch.dict(os.environ, {"XDG_DATA_HOME": folder}):
                driver = webdriver.WebKitGTK(
                    options=options(run, TEST_HOST, TEST_HOST, "--automation", context_path))
            try:
                driver.set_script_timeout(60)
                driver.implicitly_wait(60)
                # The demo asked the host for the version through the page library.
                version = driver.find_element(By.ID, "app-version")
                WebDriverWait(driver, 60).until(lambda _: version.text != "…")
                self.assertEqual(version.text, "0.1.0")
                echoed = driver.execute_async_script(
                    "const done = arguments[arguments.length - 1];"
                    "window.__CORVANE_INTERNALS__.invoke('plugin:velmora-test|echo', {a: [1, 'b']})"
                    ".then(done, (error) => done({error: String(error)}));")
                self.assertEqual(echoed, {"a": [1, "b"]})
                notes = driver.find_element(By.ID, "notes")
                notes.send_keys("a note")
                self.assertEqual(notes.get_property("value"), "a note")
                driver.find_element(By.ID, "clear-notes").click()
                self.assertEqual(notes.get_property("value"), "")
                # Two animation frames later the page as it is now has been painted.
                driver.execute_async_script(
                    "requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
                self.assertTrue(driver.save_screenshot(artifact("webdriver.png")))
            finally:
                driver.quit()
            self.assertEqual(read_when_written(status_path), "0")

    def test_without_the_switch_no_program_can_be_driven(self):
        # The same request the test above makes, to the production program and to the test
        # host started without --automation: neither grants a session.
        context = context_for(self.server, "index.html")
        with temporary_folder() as folder, mock.patch.dict(os.environ, {"XDG_DATA_HOME": folder}):
            context_path = os.path.join(folder, "context.json")
            with open(context_path, "w") as file:
                json.dump(context, file)
            for program, args in [(VELMORA, []), (TEST_HOST, [context_path])]:
                with self.subTest(program=os.path.basename(program)):
                    with self.assertRaises(SessionNotCreatedException):
                        driver = webdriver.WebKitGTK(options=options(program, program, *args))
                        driver.quit()

if __name__ == "__main__":
    unittest.main()
