#!/usr/bin/env python3
"""A standard XMPP client (slixmpp) that a test drives line by line.

Reads JSON commands on stdin, one a line, and prints what happens as JSON lines on stdout:
{"event": "ready"} once logged in, then an answer or event per line. Commands:

  {"do": "presence"}                         initial presence (not sent unless asked)
  {"do": "subscribe", "to": BARE}            asks for BARE's presence
  {"do": "join", "room": ROOM, "nick": NICK} enters a room
  {"do": "disco", "to": FULL, "node": NODE?} asks for FULL's disco#info; answers the features,
                                             identities and the caps hash computed from them
  {"do": "send", "to": JID, "body": TEXT, "id": ID?, "type": "chat", "receipt": true?,
   "markable": true?, "oob": URL?, "xml": RAW?}
                                             sends a message (RAW replaces the whole stanza)
  {"do": "upload", "path": FILE}             asks the upload service for a slot, puts the file
  {"do": "mam", "with": JID?, "page": N}     pages through an archive, answers count and seconds
  {"do": "mamquery", "with": JID?}           asks for the first messages of an archive: their
                                             bodies, or the error condition
  {"do": "quit"}

Events: "message" (from, id, type, body, out-of-band URL, delay, receipt requested), "receipt" (from, id),
"marker" (from, id, name), "presence" (from, type, caps node and ver, real jid in a room),
"subscription" (from, type), "error" (what failed).
"""
import argparse
import asyncio
import json
import mimetypes
import os
import ssl
import sys
import time
import urllib.request
import xml.etree.ElementTree as ET

import slixmpp
from slixmpp.xmlstream import ET as SET

UPLOAD_NS = "urn:xmpp:http:upload:0"
CAPS_NS = "http://jabber.org/protocol/caps"
RECEIPTS_NS = "urn:xmpp:receipts"
MARKERS_NS = "urn:xmpp:chat-markers:0"
DELAY_NS = "urn:xmpp:delay"
MUC_USER_NS = "http://jabber.org/protocol/muc#user"


def say(**what):
    print(json.dumps(what, ensure_ascii=False), flush=True)


class Peer(slixmpp.ClientXMPP):
    def __init__(self, args):
        super().__init__(f"{args.account}@{args.domain}/{args.resource}", args.password)
        self.args = args
        for plugin in ("xep_0030", "xep_0045", "xep_0066", "xep_0115", "xep_0199", "xep_0313"):
            self.register_plugin(plugin)
        # Receipts are the test's to watch, not to answer behind its back.
        self.register_plugin("xep_0184", {"auto_ack": False, "auto_request": False})
        self.add_event_handler("session_start", self.start)
        self.add_event_handler("failed_auth", lambda *_: self.fail("authentication"))
        self.add_event_handler("disconnected", lambda *_: os._exit(0 if self.quitting else 4))
        self.quitting = False
        self.register_handler(slixmpp.xmlstream.handler.Callback(
            "all messages", slixmpp.xmlstream.matcher.MatchXPath("{jabber:client}message"), self.on_message))
        self.register_handler(slixmpp.xmlstream.handler.Callback(
            "all presence", slixmpp.xmlstream.matcher.MatchXPath("{jabber:client}presence"), self.on_presence))

    def fail(self, what):
        say(event="error", what=what)
        os._exit(3)

    def start(self, _):
        say(event="ready", jid=str(self.boundjid))
        # Held here: the event loop keeps only a weak reference to a task.
        self.reading = asyncio.ensure_future(self.read_commands())

    async def read_commands(self):
        loop = asyncio.get_event_loop()
        # A command may carry a body of megabytes.
        reader = asyncio.StreamReader(limit=64 << 20)
        await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
        while True:
            line = await reader.readline()
            if not line:
                break
            try:
                await self.run(json.loads(line))
            except Exception as error:  # noqa: BLE001 - the test hears of every failure
                say(event="error", what=repr(error))
        self.quitting = True
        self.disconnect()

    async def run(self, command):
        what = command["do"]
        if what == "presence":
            # As a standard client comes online: its roster first, so the server counts it among
            # the resources that hear of subscriptions.
            await self.get_roster(timeout=30)
            self.send_presence()
            say(event="done", do=what)
        elif what == "subscribe":
            self.send_presence(pto=command["to"], ptype="subscribe")
            say(event="done", do=what)
        elif what == "join":
            self["xep_0045"].join_muc(command["room"], command["nick"])
            say(event="done", do=what)
        elif what == "disco":
            info = await self["xep_0030"].get_info(jid=command["to"], node=command.get("node"), timeout=30)
            info = info["disco_info"]
            say(event="disco", to=command["to"], features=sorted(info["features"]),
                identities=[list(i) for i in info["identities"]],
                computed=self["xep_0115"].generate_verstring(info, "sha-1"))
        elif what == "send":
            if command.get("xml"):
                self.send_raw(command["xml"])
            else:
                message = self.make_message(mto=command["to"], mbody=command.get("body"),
                                            mtype=command.get("type", "chat"))
                if command.get("id"):
                    message["id"] = command["id"]
                if command.get("receipt"):
                    message.append(SET.Element(f"{{{RECEIPTS_NS}}}request"))
                if command.get("oob"):
                    message["oob"]["url"] = command["oob"]
                if command.get("markable"):
                    message.append(SET.Element(f"{{{MARKERS_NS}}}markable"))
                message.send()
            say(event="done", do=what)
        elif what == "upload":
            say(event="uploaded", **await self.upload(command["path"]))
        elif what == "mam":
            started = time.monotonic()
            count = 0
            async for _ in self["xep_0313"].iterate(jid=command.get("with"), rsm={"max": command.get("page", 250)}):
                count += 1
            say(event="mam", count=count, seconds=time.monotonic() - started)
        elif what == "mamquery":
            try:
                reply = await self["xep_0313"].retrieve(jid=command.get("with"), rsm={"max": 50}, timeout=30)
                bodies = [m["mam_result"]["forwarded"]["stanza"]["body"] for m in reply["mam"]["results"]]
                say(event="mamquery", error=None, bodies=bodies)
            except slixmpp.exceptions.IqError as error:
                say(event="mamquery", error=error.iq["error"]["condition"], bodies=[])
        elif what == "quit":
            self.quitting = True
            self.disconnect()
        else:
            say(event="error", what="unknown command " + what)

    async def upload(self, path):
        size = os.path.getsize(path)
        iq = self.Iq()
        iq["type"] = "get"
        iq["to"] = f"upload.{self.args.domain}"
        kind = mimetypes.guess_type(path)[0] or "application/octet-stream"
        iq.append(ET.Element(f"{{{UPLOAD_NS}}}request",
                             {"filename": os.path.basename(path), "size": str(size), "content-type": kind}))
        reply = await iq.send(timeout=30)
        slot = reply.xml.find(f"{{{UPLOAD_NS}}}slot")
        put = slot.find(f"{{{UPLOAD_NS}}}put")
        get = slot.find(f"{{{UPLOAD_NS}}}get").get("url")
        headers = {h.get("name"): h.text for h in put.findall(f"{{{UPLOAD_NS}}}header")}
        headers["Content-Type"] = kind
        context = ssl.create_default_context(cafile=self.args.cafile)
        with open(path, "rb") as f:
            data = f.read()
        request = urllib.request.Request(put.get("url"), data=data, method="PUT", headers=headers)
        await asyncio.get_event_loop().run_in_executor(
            None, lambda: urllib.request.urlopen(request, context=context).read())
        fetched = await asyncio.get_event_loop().run_in_executor(
            None, lambda: urllib.request.urlopen(get, context=context).read())
        return {"put": put.get("url"), "get": get, "same": fetched == data}

    def on_message(self, message):
        xml = message.xml
        sender = str(message["from"])
        received = xml.find(f"{{{RECEIPTS_NS}}}received")
        if received is not None:
            say(event="receipt", **{"from": sender, "id": received.get("id")})
        for name in ("received", "displayed", "acknowledged"):
            marker = xml.find(f"{{{MARKERS_NS}}}{name}")
            if marker is not None:
                say(event="marker", name=name, **{"from": sender, "id": marker.get("id"),
                                                   "nostore": xml.find("{urn:xmpp:hints}no-store") is not None})
        body = xml.find("{jabber:client}body")
        if body is None:
            return
        delay = xml.find(f"{{{DELAY_NS}}}delay")
        say(event="message", **{"from": sender, "id": xml.get("id"), "type": xml.get("type", "normal"),
                                "body": body.text or "", "oob": message["oob"]["url"],
                                "delay": delay.get("stamp") if delay is not None else None,
                                "receipt": xml.find(f"{{{RECEIPTS_NS}}}request") is not None})

    def on_presence(self, presence):
        xml = presence.xml
        kind = xml.get("type", "available")
        sender = str(presence["from"])
        if kind in ("subscribe", "subscribed", "unsubscribe", "unsubscribed"):
            say(event="subscription", type=kind, **{"from": sender})
            return
        caps = xml.find(f"{{{CAPS_NS}}}c")
        item = xml.find(f"{{{MUC_USER_NS}}}x/{{{MUC_USER_NS}}}item")
        condition = xml.find("{jabber:client}error/*")
        say(event="presence", type=kind, **{"from": sender},
            error=condition.tag.split("}")[-1] if condition is not None else None,
            status=[s.get("code") for s in xml.findall(f"{{{MUC_USER_NS}}}x/{{{MUC_USER_NS}}}status")],
            affiliation=item.get("affiliation") if item is not None else None,
            node=caps.get("node") if caps is not None else None,
            ver=caps.get("ver") if caps is not None else None,
            jid=item.get("jid") if item is not None else None)


def main():
    parser = argparse.ArgumentParser()
    for name in ("host", "domain", "account", "password", "cafile"):
        parser.add_argument(f"--{name}", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--resource", default="peer")
    args = parser.parse_args()
    peer = Peer(args)
    peer.ca_certs = args.cafile
    peer.connect(address=(args.host, args.port))
    peer.process(forever=True)


if __name__ == "__main__":
    main()
