-- The rooms of the application server's groups (class groups, parents' meetings, other
-- groups), kept by the application server's side through the admin console, e.g.
--
--   prosodyctl shell '>prosody.hosts["DOMAIN"].modules.parents_rooms.set_group("g101", "三年级二班", {"zel1001", "zel2001"})'
--   prosodyctl shell '>prosody.hosts["DOMAIN"].modules.parents_rooms.sync([[/path/to/rooms.json]])'
--
-- A group is the room GROUPID@conference.DOMAIN: members-only, persistent, hidden, archived,
-- its members' addresses visible to its members. The accounts the application server lists
-- are its members and nobody else is affiliated: no owner, no admin (the server alone keeps
-- the room). Each member's bookmarks (XEP-0402, in the account's own PEP, to join
-- automatically) list the room, so every client of the account, the app or a standard one,
-- finds its rooms at login and hears at once of a new one. Rooms are made only here:
-- restrict_room_creation keeps accounts from making their own.
local json = require "util.json";
local st = require "util.stanza";
local jid_join = require "util.jid".join;
local jid_split = require "util.jid".split;
local usermanager = require "core.usermanager";

local mod_pep = module:depends "pep";

local service_host = module:get_option_string("parents_rooms_service", "conference." .. module.host);
local bookmarks_node = "urn:xmpp:bookmarks:1";
local pubsub_ns = "http://jabber.org/protocol/pubsub";
-- As mod_bookmarks keeps the node: every item, for the account alone.
local node_options = {
	["persist_items"] = true;
	["max_items"] = "max";
	["send_last_published_item"] = "never";
	["access_model"] = "whitelist";
};

local function muc_service()
	local host = prosody.hosts[service_host];
	return host and host.modules.muc;
end

-- Lists the room in the account's bookmarks (name given) or takes it out (name nil).
local function bookmark(account, room_jid, name)
	if not usermanager.user_exists(account, module.host) then return true; end
	local service = mod_pep.get_pep_service(account);
	local owner = jid_join(account, module.host);
	local ok, items = service:get_items(bookmarks_node, owner);
	if not ok and items == "item-not-found" then
		if not name then return true; end
		local created, err = service:create(bookmarks_node, owner, node_options);
		if not created then return nil, err; end
		items = {};
	elseif not ok then
		return nil, items;
	end
	local current = items[room_jid];
	if not name then
		if not current then return true; end
		return service:retract(bookmarks_node, owner, room_jid, st.stanza("retract", { id = room_jid }));
	end
	local conference = current and current:get_child("conference", bookmarks_node);
	if conference and conference.attr.name == name and conference.attr.autojoin == "true"
		and conference:get_child_text("nick") == account then
		return true;
	end
	local item = st.stanza("item", { xmlns = pubsub_ns, id = room_jid })
		:tag("conference", { xmlns = bookmarks_node, name = name, autojoin = "true" })
			:text_tag("nick", account):up()
		:up();
	return service:publish(bookmarks_node, owner, room_jid, item, node_options);
end

-- Makes the group's room agree with the application server: `members` are account names of
-- this host. Answers true, or nil and what failed.
function set_group(group_id, name, members)
	local muc = muc_service();
	if not muc then return nil, "no group service at " .. service_host; end
	if type(group_id) ~= "string" or group_id == "" or type(members) ~= "table" then
		return nil, "a group needs an id and a list of members";
	end
	local room_jid = jid_join(group_id, service_host);
	local room = muc.get_room_from_jid(room_jid);
	if not room then
		local made, err = muc.create_room(room_jid);
		if not made then return nil, "cannot make " .. room_jid .. ": " .. tostring(err); end
		room = made;
	end
	room:set_members_only(true);
	room:set_persistent(true);
	room:set_hidden(true);
	room:set_whois("anyone");
	room:set_moderated(false);
	room:set_allow_member_invites(false);
	room:set_changesubject(false);
	if name and name ~= "" then room:set_name(name); end

	local wanted = {};
	for _, account in ipairs(members) do wanted[jid_join(account, module.host)] = true; end
	local gone = {};
	for jid in room:each_affiliation() do
		if not wanted[jid] then gone[#gone + 1] = jid; end
	end
	for _, jid in ipairs(gone) do
		local ok, _, condition = room:set_affiliation(true, jid, "none", "No longer a member of the group");
		if not ok then return nil, "cannot remove " .. jid .. ": " .. tostring(condition); end
		local account, host = jid_split(jid);
		if host == module.host then bookmark(account, room_jid, nil); end
	end
	for jid in pairs(wanted) do
		if room:get_affiliation(jid) ~= "member" then
			local ok, _, condition = room:set_affiliation(true, jid, "member", "A member of the group");
			if not ok then return nil, "cannot add " .. jid .. ": " .. tostring(condition); end
		end
	end
	room:save(true);
	local title = (name and name ~= "") and name or group_id;
	for _, account in ipairs(members) do
		local ok, err = bookmark(account, room_jid, title);
		if not ok then return nil, "cannot list " .. room_jid .. " for " .. account .. ": " .. tostring(err); end
	end
	return true;
end

-- Applies a whole file the application server wrote: {"groups": [{"id", "name", "members"}]}.
-- Rooms of the service that the file no longer lists keep their history and lose their members.
function sync(path)
	local file, err = io.open(path, "r");
	if not file then return nil, err; end
	local text = file:read("*a");
	file:close();
	local data = json.decode(text);
	if type(data) ~= "table" or type(data.groups) ~= "table" then
		return nil, path .. " holds no list of groups";
	end
	local listed = {};
	for _, group in ipairs(data.groups) do
		local ok, problem = set_group(group.id, group.name, group.members or {});
		if not ok then return nil, problem; end
		listed[jid_join(group.id, service_host)] = true;
	end
	local muc = muc_service();
	for room in muc.each_room() do
		if not listed[room.jid] then
			local ok, problem = set_group((jid_split(room.jid)), nil, {});
			if not ok then return nil, problem; end
		end
	end
	return true, #data.groups .. " groups";
end
