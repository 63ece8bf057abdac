'''NetworkManager with the lines a pay-by-time user dials

python3-dbusmock's NetworkManager template, with what it lacks for Zelvori's
tests: modem devices that count their bytes (Device.Statistics), profiles of
the kinds Zelvori lists as accounts, and activations that go through the
device's states one step at a time, driven by the test, ending up or failing
with a state reason.
'''

import dbus

from dbusmock import MOCK_IFACE
import dbusmock
from dbusmock.templates.networkmanager import *  # noqa: F401,F403 (the stock methods too)
from dbusmock.templates.networkmanager import load as stock_load
from dbusmock.templates.networkmanager import (ACTIVE_CONNECTION_IFACE, DEVICE_IFACE,
                                               MANAGER_IFACE, MANAGER_OBJ, SETTINGS_OBJ,
                                               SETTINGS_IFACE)

STATISTICS_IFACE = 'org.freedesktop.NetworkManager.Device.Statistics'
IP4_IFACE = 'org.freedesktop.NetworkManager.IP4Config'

ACTIVATING = 1
ACTIVATED = 2
DEACTIVATING = 3
DEACTIVATED = 4
DEVICE_DISCONNECTED = 30
DEVICE_ACTIVATED = 100
DEVICE_DEACTIVATING = 110
DEVICE_FAILED = 120
REASON_USER_DISCONNECTED = 2


def load(mock, parameters):
    stock_load(mock, parameters)
    manager = dbusmock.get_object(MANAGER_OBJ)
    manager.activate_connection = activate_stepwise
    manager.deactivate_connection = deactivate_stepwise


def _device_of(profile):
    manager = dbusmock.get_object(MANAGER_OBJ)
    devices = manager.GetDevices()
    for path in devices:
        available = dbusmock.get_object(path).Get(DEVICE_IFACE, 'AvailableConnections')
        if profile in available:
            return path
    return devices[0] if devices else '/'


def _set_device_state(path, state, reason):
    device = dbusmock.get_object(path)
    old = device.Get(DEVICE_IFACE, 'State')
    device.Set(DEVICE_IFACE, 'State', dbus.UInt32(state))
    device.EmitSignal(DEVICE_IFACE, 'StateChanged', 'uuu',
                      [dbus.UInt32(state), old, dbus.UInt32(reason)])


def _set_active_state(path, state, reason):
    active = dbusmock.get_object(path)
    active.Set(ACTIVE_CONNECTION_IFACE, 'State', dbus.UInt32(state))
    active.EmitSignal(ACTIVE_CONNECTION_IFACE, 'StateChanged', 'uu',
                      [dbus.UInt32(state), dbus.UInt32(reason)])


def _remove_active(path):
    manager = dbusmock.get_object(MANAGER_OBJ)
    actives = manager.Get(MANAGER_IFACE, 'ActiveConnections')
    if path in actives:
        actives.remove(dbus.ObjectPath(path))
        manager.Set(MANAGER_IFACE, 'ActiveConnections', actives)
    manager.object_manager_emit_removed(path)
    manager.RemoveObject(path)


def activate_stepwise(self, profile, device, _specific):
    if str(device) == '/':
        device = _device_of(profile)
    settings = dbusmock.get_object(profile).settings
    count = 0
    actives = self.Get(MANAGER_IFACE, 'ActiveConnections')
    while True:
        path = '/org/freedesktop/NetworkManager/ActiveConnection/' + str(count)
        if dbus.ObjectPath(path) not in actives:
            break
        count += 1
    self.AddObject(path, ACTIVE_CONNECTION_IFACE, {
        'Devices': dbus.Array([dbus.ObjectPath(device)] if device != '/' else [], signature='o'),
        'Connection': dbus.ObjectPath(profile),
        'SpecificObject': dbus.ObjectPath('/'),
        'Id': settings['connection']['id'],
        'Type': settings['connection']['type'],
        'Uuid': settings['connection']['uuid'],
        'State': dbus.UInt32(ACTIVATING),
        'Ip4Config': dbus.ObjectPath('/'),
        'Default': False,
        'Default6': False,
        'Vpn': False,
        'Master': dbus.ObjectPath('/'),
    }, [])
    self.object_manager_emit_added(path)
    if device != '/':
        dbusmock.get_object(device).Set(DEVICE_IFACE, 'ActiveConnection', dbus.ObjectPath(path))
    actives.append(dbus.ObjectPath(path))
    self.Set(MANAGER_IFACE, 'ActiveConnections', actives)
    return dbus.ObjectPath(path)


def deactivate_stepwise(self, path):
    active = dbusmock.get_object(path)
    _set_active_state(path, DEACTIVATING, REASON_USER_DISCONNECTED)
    for device in active.Get(ACTIVE_CONNECTION_IFACE, 'Devices'):
        _set_device_state(device, DEVICE_DEACTIVATING, 39)
        _set_device_state(device, DEVICE_DISCONNECTED, 39)
    _set_active_state(path, DEACTIVATED, REASON_USER_DISCONNECTED)
    _remove_active(path)


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='s')
def AddModem(self, name, port):
    '''A modem on `port` (ttyUSB0), counting its bytes.'''
    path = '/org/freedesktop/NetworkManager/Devices/' + name
    self.AddObject(path, DEVICE_IFACE, {
        'DeviceType': dbus.UInt32(8),
        'State': dbus.UInt32(DEVICE_DISCONNECTED),
        'StateReason': (dbus.UInt32(DEVICE_DISCONNECTED), dbus.UInt32(0)),
        'Interface': port,
        'IpInterface': '',
        'ActiveConnection': dbus.ObjectPath('/'),
        'AvailableConnections': dbus.Array([], signature='o'),
        'Ip4Config': dbus.ObjectPath('/'),
        'Managed': True,
        'Driver': 'dbusmock',
    }, [])
    dbusmock.get_object(path).AddProperties(STATISTICS_IFACE, {
        'RefreshRateMs': dbus.UInt32(0),
        'TxBytes': dbus.UInt64(0),
        'RxBytes': dbus.UInt64(0),
    })
    self.object_manager_emit_added(path)
    manager = dbusmock.get_object(MANAGER_OBJ)
    devices = manager.Get(MANAGER_IFACE, 'Devices')
    devices.append(dbus.ObjectPath(path))
    manager.Set(MANAGER_IFACE, 'Devices', devices)
    manager.EmitSignal(MANAGER_IFACE, 'DeviceAdded', 'o', [path])
    return path


@dbus.service.method(MOCK_IFACE, in_signature='ssis', out_signature='s')
def AddProfile(self, name, kind, metered, number):
    '''A connection profile: kind gsm, cdma, pppoe, bluetooth, 802-3-ethernet...;
    metered as NetworkManager keeps it (1 yes, 2 no).'''
    connection = {
        'id': dbus.String(name),
        'type': dbus.String(kind),
        'metered': dbus.Int32(metered),
        'autoconnect': dbus.Boolean(False),
    }
    settings = {'connection': connection}
    if kind in ('gsm', 'cdma'):
        settings[kind] = {'number': dbus.String(number), 'username': dbus.String('web')}
    if kind == 'pppoe':
        settings['pppoe'] = {'username': dbus.String('web')}
    path = dbusmock.get_object(SETTINGS_OBJ).SettingsAddConnection(settings)
    for device in dbusmock.get_object(MANAGER_OBJ).GetDevices():
        obj = dbusmock.get_object(device)
        available = obj.Get(DEVICE_IFACE, 'AvailableConnections')
        available.append(dbus.ObjectPath(path))
        obj.Set(DEVICE_IFACE, 'AvailableConnections', available)
    return path


@dbus.service.method(MOCK_IFACE, in_signature='su', out_signature='')
def StepDevice(self, device, state):
    '''The device of an activation moves on to `state`.'''
    _set_device_state(device, state, 0)


@dbus.service.method(MOCK_IFACE, in_signature='sss', out_signature='')
def ActivationUp(self, active, link, address):
    '''The activation comes up on the link `link` (ppp0) with `address`.'''
    obj = dbusmock.get_object(active)
    ip4 = active.replace('ActiveConnection', 'IP4Config')
    self.AddObject(ip4, IP4_IFACE, {
        'AddressData': dbus.Array([{'address': dbus.String(address),
                                    'prefix': dbus.UInt32(32, variant_level=1)}],
                                  signature='a{sv}'),
    }, [])
    for device in obj.Get(ACTIVE_CONNECTION_IFACE, 'Devices'):
        dbusmock.get_object(device).Set(DEVICE_IFACE, 'IpInterface', link)
        _set_device_state(device, DEVICE_ACTIVATED, 0)
    obj.Set(ACTIVE_CONNECTION_IFACE, 'Ip4Config', dbus.ObjectPath(ip4))
    _set_active_state(active, ACTIVATED, 1)


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='s')
def PppLinkAppears(self, name):
    '''pppd brings in its PPP interface (the peer answered): NetworkManager
    makes a device of the PPP kind for it, never activated.'''
    path = '/org/freedesktop/NetworkManager/Devices/' + name
    self.AddObject(path, DEVICE_IFACE, {
        'DeviceType': dbus.UInt32(23),
        'State': dbus.UInt32(10),
        'Interface': name,
        'IpInterface': '',
        'ActiveConnection': dbus.ObjectPath('/'),
        'Managed': False,
        'Driver': 'ppp',
    }, [])
    self.object_manager_emit_added(path)
    return path


@dbus.service.method(MOCK_IFACE, in_signature='suu', out_signature='')
def ActivationFails(self, active, device_reason, active_reason):
    '''The activation fails: the device with `device_reason`, the active
    connection with `active_reason`.'''
    obj = dbusmock.get_object(active)
    for device in obj.Get(ACTIVE_CONNECTION_IFACE, 'Devices'):
        _set_device_state(device, DEVICE_FAILED, device_reason)
        _set_device_state(device, DEVICE_DISCONNECTED, 0)
    _set_active_state(active, DEACTIVATED, active_reason)
    _remove_active(active)


@dbus.service.method(MOCK_IFACE, in_signature='stt', out_signature='')
def SetCounters(self, device, sent, received):
    '''The device's byte counters, as NetworkManager refreshes them.'''
    obj = dbusmock.get_object(device)
    obj.Set(STATISTICS_IFACE, 'TxBytes', dbus.UInt64(sent))
    obj.Set(STATISTICS_IFACE, 'RxBytes', dbus.UInt64(received))


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def DropLine(self, active):
    '''The peer hangs up: the connection goes down by itself.'''
    obj = dbusmock.get_object(active)
    for device in obj.Get(ACTIVE_CONNECTION_IFACE, 'Devices'):
        _set_device_state(device, DEVICE_DISCONNECTED, 13)
    _set_active_state(active, DEACTIVATED, 3)
    _remove_active(active)


# Whether polkit refuses this user changes to the machine's profiles.
DENY = {'changes': False}
PERMISSION_DENIED = 'org.freedesktop.NetworkManager.Settings.PermissionDenied'


def _refuse_when_denied():
    if DENY['changes']:
        raise dbus.exceptions.DBusException('Insufficient privileges.', name=PERMISSION_DENIED)


@dbus.service.method(MOCK_IFACE, in_signature='b', out_signature='')
def DenyChanges(self, deny):
    '''polkit refuses (true) or allows (false) changes to the profiles.'''
    DENY['changes'] = bool(deny)


def _guarded_update(self, settings):
    _refuse_when_denied()
    return ConnectionUpdate(self, settings)


def _guarded_delete(self):
    _refuse_when_denied()
    return ConnectionDelete(self)


@dbus.service.method(SETTINGS_IFACE, in_signature='a{sa{sv}}', out_signature='o')
def SettingsAddConnection(self, connection_settings):
    '''The stock AddConnection, refused while changes are denied; its profile's
    Update and Delete are refused likewise.'''
    _refuse_when_denied()
    from dbusmock.templates import networkmanager as stock
    path = stock.SettingsAddConnection(self, connection_settings)
    profile = dbusmock.get_object(path)
    profile.ConnectionUpdate = _guarded_update
    profile.ConnectionDelete = _guarded_delete
    return path
