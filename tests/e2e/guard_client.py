"""Requests of the guard's end-to-end test that no start of the game makes.

  guard_client.py send SOCKET LENGTH   a well-formed request to come forward whose
                                       startup id is LENGTH bytes; prints the answer
  guard_client.py flood SOCKET         connects again and again until killed, every
                                       other time with a request, else saying nothing
  guard_client.py activate LENGTH      Activate on the session bus with a startup id
                                       and a token of LENGTH bytes; prints the outcome
  guard_client.py own NAME             owns NAME on the session bus until killed
  guard_client.py relay LISTEN BUS     listens at LISTEN and carries the first
                                       connection to the bus at the path BUS both
                                       ways; every later one it takes and never
                                       answers: a bus that answers a first look
                                       and then stalls
"""
import socket
import sys
import time

HEADER = b"io.github.plitar.Plitar activate\n"


def send(path, length):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(5)
    s.connect(path)
    try:
        s.sendall(HEADER + b"desktop-startup-id=" + b"x" * length + b"\n")
        s.shutdown(socket.SHUT_WR)
        print("answer: %r" % s.recv(16))
    except OSError as e:
        print("closed: %s" % e)


def flood(path):
    n = 0
    while True:
        n += 1
        try:
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.connect(path)
            if n % 2:
                s.sendall(HEADER)
            s.close()
        except OSError:
            time.sleep(0.001)


def activate(length):
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    value = "x" * length
    data = {"desktop-startup-id": GLib.Variant("s", value), "activation-token": GLib.Variant("s", value)}
    try:
        bus.call_sync("io.github.plitar.Plitar", "/io/github/plitar/Plitar", "org.freedesktop.Application",
                      "Activate", GLib.Variant("(a{sv})", (data,)), None, Gio.DBusCallFlags.NONE, 5000, None)
        print("answered")
    except GLib.Error as e:
        print("error: %s" % e.message)


def own(name):
    from gi.repository import Gio, GLib

    loop = GLib.MainLoop()
    Gio.bus_own_name(Gio.BusType.SESSION, name, Gio.BusNameOwnerFlags.NONE,
                     None, lambda *a: print("owning", flush=True), lambda *a: loop.quit())
    loop.run()


def relay(listen, bus):
    import selectors

    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(listen)
    server.listen(64)
    sel = selectors.DefaultSelector()
    sel.register(server, selectors.EVENT_READ)
    peer = {}
    held = []  # taken, never answered
    print("relaying", flush=True)
    while True:
        for key, _ in sel.select():
            s = key.fileobj
            if s is server:
                c, _ = server.accept()
                if peer or held:
                    held.append(c)
                    continue
                b = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                b.connect(bus)
                peer[c], peer[b] = b, c
                sel.register(c, selectors.EVENT_READ)
                sel.register(b, selectors.EVENT_READ)
                continue
            data = s.recv(65536)
            if data:
                peer[s].sendall(data)
                continue
            for end in (s, peer[s]):
                sel.unregister(end)
                end.close()
            held.append(None)  # the first connection has been; no other passes


if __name__ == "__main__":
    what = sys.argv[1]
    if what == "send":
        send(sys.argv[2], int(sys.argv[3]))
    elif what == "flood":
        flood(sys.argv[2])
    elif what == "activate":
        activate(int(sys.argv[2]))
    elif what == "own":
        own(sys.argv[2])
    elif what == "relay":
        relay(sys.argv[2], sys.argv[3])
