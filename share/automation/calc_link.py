#!/usr/bin/python3
"""The automation server of the session API: drives LibreOffice over UNO for a C++ caller.

Started by the caller with this script's stdin and stdout joined to it. It speaks one JSON object
per line in both directions and never writes anything else to stdout.

Start-up:
    calc_link.py            starts soffice with a private temporary profile (visible when a
                            display and a window-system plugin of the office exist, else
                            headless), listening on a local UNO pipe only
    calc_link.py --attach NAME
                            connects to the office that listens on the UNO pipe NAME; the office
                            is not ours, so it is left running
Then it writes one line:
    {"event":"ready","root":{"obj":1},"visible":B,"pid":P,"profile":"/tmp/...","pipe":"NAME"}
or  {"event":"failed","error":"..."} and exits.

Requests (one a line):
    {"id":N,"op":"invoke","obj":O,"name":"member","kind":K,"args":[...]}
        K: 1 call a method, 2 get a property, 4 put a property (one argument); 3 means either.
        Reply {"id":N,"hr":0,"result":V} or {"id":N,"hr":H,"error":"text"}.
    {"op":"release","obj":O}     forgets an object (no reply)
Values V: null, integers, floats, strings, arrays of values, {"obj":O} for an object.
Events: {"event":"exited","code":C} when the office process ends.

The root object (id 1) offers: Desktop (the office's desktop), Visible (1 when it has windows),
newDocument(kind) -> a new document ("scalc" a spreadsheet), documents() -> the open documents,
terminate() -> 1 when the office agreed to quit.

End of stdin, SIGTERM or SIGINT end the helper: an office it started is quit (killed when it does
not quit within a few seconds) and its profile removed. The office also dies with the helper
(parent-death signal), so none is left behind even when the helper is killed.
"""

import ctypes
import glob
import json
import os
import pathlib
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time
import uuid

import uno
from com.sun.star.beans import PropertyValue

# Result codes, as the C++ side names them.
S_OK = 0
E_INVALIDARG = -2147024809          # 0x80070057
DISP_E_UNKNOWNNAME = -2147352570    # 0x80020006
DISP_E_TYPEMISMATCH = -2147352571   # 0x80020005
DISP_E_EXCEPTION = -2147352567      # 0x80020009
DISP_E_BADPARAMCOUNT = -2147352562  # 0x8002000E
RPC_E_DISCONNECTED = -2147417848    # 0x80010108

METHOD, GET, PUT = 1, 2, 4
START_SECONDS = float(os.environ.get("PELICART_CALC_START_SECONDS", "90"))
RESTART_CODE = 81  # soffice asks to be started again (a fresh profile was just created)

_proto = os.fdopen(os.dup(1), "w", encoding="utf-8", newline="\n")
sys.stdout = sys.stderr  # stray prints must not break the protocol
_write_lock = threading.Lock()


def send(message):
    line = json.dumps(message, ensure_ascii=False, allow_nan=False)
    with _write_lock:
        _proto.write(line + "\n")
        _proto.flush()


class CallError(Exception):
    def __init__(self, hr, text):
        super().__init__(text)
        self.hr = hr


def _uno_class(name):
    return uno.getClass(name)


DisposedException = _uno_class("com.sun.star.lang.DisposedException")
UnoException = _uno_class("com.sun.star.uno.Exception")


class Office:
    """The office process (ours or attached) and its desktop."""

    def __init__(self):
        self.proc = None
        self.profile = None
        self.pipe = None
        self.visible = False
        self.quitting = False
        self.exited = False
        self.context = None
        self.desktop = None

    def open(self, attach):
        self.pipe = attach
        if attach:
            self._connect(time.monotonic() + 10)
        else:
            self._start()

    def _command(self):
        found = os.environ.get("PELICART_SOFFICE") or shutil.which("soffice") or "/usr/bin/soffice"
        found = os.path.realpath(found)
        binary = os.path.join(os.path.dirname(found), "soffice.bin")
        # soffice.bin itself, so that the parent-death signal reaches the office and not a wrapper.
        return binary if os.access(binary, os.X_OK) else found

    def _start(self):
        binary = self._command()
        # A window needs a display and one of the office's window-system plugins: the "nogui"
        # build has none and fails on its first document without --headless.
        plugins = glob.glob(os.path.join(os.path.dirname(binary), "libvclplug_*"))
        display = os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")
        self.visible = bool(display and plugins)
        self.profile = tempfile.mkdtemp(prefix="pelicart-calc-")
        self.pipe = "pelicart-calc-%d-%s" % (os.getpid(), uuid.uuid4().hex[:12])
        args = [binary,
                "-env:UserInstallation=" + pathlib.Path(self.profile).as_uri(),
                "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe,
                "--norestore", "--nologo", "--nodefault", "--nolockcheck", "--nofirststartwizard"]
        if not self.visible:
            args.append("--headless")
        self.args = args
        self.ipc_before = set(self._ipc_pipes())
        self._launch()
        self._connect(time.monotonic() + START_SECONDS)

    def _launch(self):
        libc = ctypes.CDLL(None, use_errno=True)

        def die_with_parent():
            libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG

        env = dict(os.environ, SAL_ENABLE_FILE_LOCKING="1")
        self.proc = subprocess.Popen(self.args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True,
                                     preexec_fn=die_with_parent, env=env)

    def _connect(self, deadline):
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        url = "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe
        while True:
            if self.proc is not None:
                code = self.proc.poll()
                if code == RESTART_CODE:
                    self._launch()
                elif code is not None:
                    raise RuntimeError("soffice ended with code %d before it answered" % code)
            try:
                self.context = resolver.resolve(url)
                break
            except Exception as error:  # not listening yet
                if time.monotonic() >= deadline:
                    raise RuntimeError("no office answered on pipe %s: %s" % (self.pipe, error))
                time.sleep(0.05)
        self.desktop = self.context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", self.context)

    def watch(self):
        """Reports the end of our office process (the user quit it, or it died)."""
        if self.proc is None:
            return
        code = self.proc.wait()
        self.exited = True
        send({"event": "exited", "code": code})

    def stop(self):
        """Quits an office we started (killing it when it does not quit) and removes its profile."""
        if self.proc is not None and self.proc.poll() is None:
            if not self.quitting and self.desktop is not None:
                # terminate() may wait on a dialog: ask from a side thread and give it a few seconds.
                threading.Thread(target=self._terminate_quietly, daemon=True).start()
            try:
                self.proc.wait(timeout=8)
            except subprocess.TimeoutExpired:
                self._kill_group()  # the office and whatever it started
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)
            self.profile = None
            self._remove_stale_pipes()

    # An office that was killed leaves its pipe sockets in /tmp: ours by name, and the
    # single-instance pipe that appeared while it ran. Only sockets nobody listens on are removed.
    @staticmethod
    def _ipc_pipes():
        return glob.glob("/tmp/OSL_PIPE_%d_SingleOfficeIPC_*" % os.getuid())

    def _remove_stale_pipes(self):
        paths = ["/tmp/OSL_PIPE_%d_%s" % (os.getuid(), self.pipe)]
        paths += [p for p in self._ipc_pipes() if p not in self.ipc_before]
        for path in paths:
            try:
                if not stat.S_ISSOCK(os.lstat(path).st_mode):
                    continue
                probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                try:
                    probe.connect(path)
                    continue  # alive: another office's
                except ConnectionRefusedError:
                    pass
                finally:
                    probe.close()
                os.unlink(path)
            except OSError:
                pass

    def _terminate_quietly(self):
        try:
            self.desktop.terminate()
        except Exception:
            pass

    def _kill_group(self):
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass


class Root:
    """The object the caller starts from (id 1)."""

    def __init__(self, office):
        self._office = office

    @property
    def Desktop(self):
        return self._office.desktop

    @property
    def Visible(self):
        return 1 if self._office.visible else 0

    def newDocument(self, kind):
        if not isinstance(kind, str) or not kind.isalnum():
            raise CallError(E_INVALIDARG, "bad document kind")
        hidden = PropertyValue()
        hidden.Name = "Hidden"
        hidden.Value = not self._office.visible
        return self._office.desktop.loadComponentFromURL("private:factory/" + kind, "_blank", 0, (hidden,))

    def documents(self):
        found = []
        items = self._office.desktop.getComponents().createEnumeration()
        while items.hasMoreElements():
            found.append(items.nextElement())
        return tuple(found)

    def terminate(self):
        self._office.quitting = True
        done = self._office.desktop.terminate()
        if not done:
            self._office.quitting = False
        return 1 if done else 0


class Objects:
    """The objects handed to the caller, by id."""

    def __init__(self):
        self.by_id = {}
        self.next_id = 1

    def add(self, obj):
        ident = self.next_id
        self.next_id += 1
        self.by_id[ident] = obj
        return ident

    def get(self, ident):
        if not isinstance(ident, int) or ident not in self.by_id:
            raise CallError(E_INVALIDARG, "unknown object %r" % (ident,))
        return self.by_id[ident]

    def release(self, ident):
        self.by_id.pop(ident, None)


MAX_DEPTH = 16


def to_python(value, objects, depth=0):
    if depth > MAX_DEPTH:
        raise CallError(E_INVALIDARG, "value nested too deeply")
    if value is None or isinstance(value, (bool, int, float, str)):
        return value
    if isinstance(value, list):
        return tuple(to_python(v, objects, depth + 1) for v in value)
    if isinstance(value, dict) and set(value) == {"obj"}:
        return objects.get(value["obj"])
    raise CallError(DISP_E_TYPEMISMATCH, "unsupported argument")


def is_object(value):
    return type(value).__name__ == "pyuno" or isinstance(value, Root)


def to_json(value, objects, depth=0):
    if depth > MAX_DEPTH:
        raise CallError(DISP_E_TYPEMISMATCH, "result nested too deeply")
    if value is None:
        return None
    if isinstance(value, bool):
        return int(value)
    if isinstance(value, int):
        return value
    if isinstance(value, float):
        return value if value == value and abs(value) != float("inf") else None
    if isinstance(value, str):
        return value
    if isinstance(value, uno.Enum):
        return value.value
    if isinstance(value, uno.Char):
        return value.value
    if isinstance(value, (tuple, list)):
        return [to_json(v, objects, depth + 1) for v in value]
    if is_object(value):
        return {"obj": objects.add(value)}
    raise CallError(DISP_E_TYPEMISMATCH, "a result of type %s has no value form" % type(value).__name__)


def invoke(obj, name, kind, args):
    if not isinstance(name, str) or not name or name.startswith("_"):
        raise CallError(DISP_E_UNKNOWNNAME, "bad member name")
    if kind & PUT:
        if len(args) != 1:
            raise CallError(DISP_E_BADPARAMCOUNT, "a property takes one value")
        try:
            setattr(obj, name, args[0])
        except AttributeError:
            raise CallError(DISP_E_UNKNOWNNAME, "no member " + name)
        return None
    try:
        member = getattr(obj, name)
    except AttributeError:
        raise CallError(DISP_E_UNKNOWNNAME, "no member " + name)
    if callable(member):
        if not kind & (METHOD | GET):
            raise CallError(E_INVALIDARG, "bad call kind")
        return member(*args)
    if args:
        raise CallError(DISP_E_BADPARAMCOUNT, name + " is a property")
    return member


def handle(request, objects, office):
    op = request.get("op")
    if op == "release":
        objects.release(request.get("obj"))
        return None
    ident = request.get("id")
    if op != "invoke":
        return {"id": ident, "hr": E_INVALIDARG, "error": "unknown op"}
    try:
        obj = objects.get(request.get("obj"))
        args = request.get("args", [])
        if not isinstance(args, list):
            raise CallError(E_INVALIDARG, "args must be a list")
        kind = request.get("kind", METHOD)
        if not isinstance(kind, int):
            raise CallError(E_INVALIDARG, "bad call kind")
        value = invoke(obj, request.get("name"), kind, to_python(args, objects))
        return {"id": ident, "hr": S_OK, "result": to_json(value, objects)}
    except CallError as error:
        return {"id": ident, "hr": error.hr, "error": str(error)}
    except Exception as error:
        if office.exited:
            return {"id": ident, "hr": RPC_E_DISCONNECTED, "error": "the office has ended"}
        return failure(ident, error)


def failure(ident, error):
    if isinstance(error, DisposedException):
        return {"id": ident, "hr": RPC_E_DISCONNECTED, "error": error.Message}
    if isinstance(error, UnoException):
        return {"id": ident, "hr": DISP_E_EXCEPTION, "error": "%s: %s" % (error.typeName, error.Message)}
    if isinstance(error, (TypeError, ValueError)):
        return {"id": ident, "hr": DISP_E_TYPEMISMATCH, "error": str(error)}
    # a failure of the bridge itself
    return {"id": ident, "hr": DISP_E_EXCEPTION, "error": "%s: %s" % (type(error).__name__, error)}


def serve(office):
    objects = Objects()
    objects.add(Root(office))
    send({"event": "ready", "root": {"obj": 1}, "visible": office.visible,
          "pid": office.proc.pid if office.proc else 0, "profile": office.profile or "",
          "pipe": office.pipe})
    threading.Thread(target=office.watch, daemon=True).start()
    for line in sys.stdin.buffer:
        try:
            request = json.loads(line)
        except ValueError:
            print("calc_link: not a request: %r" % line[:200], file=sys.stderr)
            continue
        if not isinstance(request, dict):
            continue
        reply = handle(request, objects, office)
        if reply is not None:
            send(reply)


def main():
    attach = None
    if len(sys.argv) == 3 and sys.argv[1] == "--attach":
        attach = sys.argv[2]
    elif len(sys.argv) != 1:
        print("usage: calc_link.py [--attach PIPE]", file=sys.stderr)
        return 2

    def on_signal(number, frame):
        raise SystemExit(128 + number)

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    office = Office()
    try:
        try:
            office.open(attach)
        except Exception as error:
            send({"event": "failed", "error": str(error)})
            return 1
        serve(office)
    except SystemExit:
        pass
    finally:
        office.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
