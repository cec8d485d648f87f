#!/usr/bin/env python3
"""A standard XMPP client (slixmpp) for the chat interoperability test.

Logs in, sends the peer a text, a picture it uploads through the server's HTTP upload
service (the address as the body and as an out-of-band URL, as standard clients do) and a
geo: location (only the text without --picture), answers receipts, and prints each message it
receives from the peer as a JSON line: {"body": ..., "oob": ..., "id": ...}. Ends after
`expect` messages or the time-out.
"""
import argparse
import asyncio
import json
import logging
import os
import ssl
import sys
import urllib.request
import xml.etree.ElementTree as ET

import slixmpp

UPLOAD_NS = "urn:xmpp:http:upload:0"


class StandardClient(slixmpp.ClientXMPP):
    def __init__(self, args):
        super().__init__(f"{args.account}@{args.domain}/standard", args.password)
        self.args = args
        self.peer = f"{args.peer}@{args.domain}"
        self.received = 0
        self.register_plugin("xep_0030")
        self.register_plugin("xep_0066")
        self.register_plugin("xep_0184")  # answers receipts by itself
        self.add_event_handler("session_start", self.start)
        self.add_event_handler("message", self.on_message)
        self.add_event_handler("failed_auth", lambda *_: self.quit(2))

    def quit(self, code):
        print(json.dumps({"done": code}), flush=True)
        self.disconnect()
        asyncio.get_event_loop().call_later(0.5, lambda: os._exit(code))

    async def upload(self, path):
        size = os.path.getsize(path)
        iq = self.Iq()
        iq["type"] = "get"
        iq["to"] = f"upload.{self.args.domain}"
        request = ET.Element(f"{{{UPLOAD_NS}}}request",
                             {"filename": os.path.basename(path), "size": str(size), "content-type": "image/png"})
        iq.append(request)
        reply = await iq.send(timeout=10)
        slot = reply.xml.find(f"{{{UPLOAD_NS}}}slot")
        put = slot.find(f"{{{UPLOAD_NS}}}put")
        get = slot.find(f"{{{UPLOAD_NS}}}get").get("url")
        headers = {h.get("name"): h.text for h in put.findall(f"{{{UPLOAD_NS}}}header")}
        headers["Content-Type"] = "image/png"
        with open(path, "rb") as f:
            data = f.read()
        put_request = urllib.request.Request(put.get("url"), data=data, method="PUT", headers=headers)
        await asyncio.get_event_loop().run_in_executor(None, lambda: urllib.request.urlopen(put_request).read())
        return get

    async def start(self, _):
        self.send_presence()
        await self.get_roster()
        self.send_message(mto=self.peer, mbody="hello from a standard client", mtype="chat")
        if self.args.picture:
            url = await self.upload(self.args.picture)
            message = self.make_message(mto=self.peer, mbody=url, mtype="chat")
            message["oob"]["url"] = url
            message.send()
            self.send_message(mto=self.peer, mbody="geo:31.2304,121.4737", mtype="chat")
            print(json.dumps({"sent": 3, "picture": url}), flush=True)
        else:
            print(json.dumps({"sent": 1}), flush=True)
        asyncio.get_event_loop().call_later(self.args.timeout, lambda: self.quit(3))

    def on_message(self, message):
        if message["type"] not in ("chat", "normal") or message["from"].bare != self.peer or not message["body"]:
            return
        print(json.dumps({"body": message["body"], "oob": message["oob"]["url"], "id": message["id"]}), flush=True)
        self.received += 1
        if self.received >= self.args.expect:
            # The receipt for the last one goes out first.
            asyncio.get_event_loop().call_later(1, lambda: self.quit(0))


def main():
    parser = argparse.ArgumentParser()
    for name in ("host", "domain", "account", "password", "peer", "cafile"):
        parser.add_argument(f"--{name}", required=True)
    parser.add_argument("--picture", default="")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--expect", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=30)
    args = parser.parse_args()
    logging.basicConfig(level=logging.ERROR, stream=sys.stderr)
    client = StandardClient(args)
    client.ca_certs = args.cafile
    client.connect(address=(args.host, args.port))
    client.process(forever=True)


if __name__ == "__main__":
    main()
