// The page side of the native bridges, shared by every page of the bundle.
//
// Shell plug-ins (account-opening pages): juyueShell.exec(success, fail,
// service, action, args) queues the call and signals the shell through a
// "juyue-shell://flush" load; the shell pulls the queue with
// juyueShell.nativeFetchMessages() and answers each call through
// juyueShell.nativeCallback(callbackId, status, messageJSON, keep).
// Status 1 is OK; 0 (no result) leaves the call waiting; others fail.
//
// Page plug-ins (any web module): external.callFunction(id, data) and
// external.sendMessage(module, child, id, data) load a "js-invoke" URL
// synchronously and answer its {"result": ...}. Where native code attaches
// a page message bridge, its script adds the bridge's operations to the
// same "external" (external.send, callHandler, moduleMessage, ...).
(function (window) {
  "use strict";

  var queue = [];
  var callbacks = {};
  var nextId = 1;

  function signal() {
    var request = new XMLHttpRequest();
    request.open("GET", "juyue-shell://flush?" + Date.now(), true);
    request.send(null);
  }

  var juyueShell = {
    exec: function (success, fail, service, action, args) {
      var callbackId = service + nextId++;
      callbacks[callbackId] = { success: success, fail: fail };
      queue.push([callbackId, service, action, args || []]);
      if (queue.length === 1) signal();
    },
    nativeFetchMessages: function () {
      var pending = JSON.stringify(queue);
      queue = [];
      return pending;
    },
    nativeCallback: function (callbackId, status, messageJSON, keep) {
      var callback = callbacks[callbackId];
      if (!callback || status === 0) return;
      var message = messageJSON === "" ? null : JSON.parse(messageJSON);
      if (!keep) delete callbacks[callbackId];
      if (status === 1) {
        if (callback.success) callback.success(message);
      } else if (callback.fail) {
        callback.fail(message);
      }
    }
  };

  // The arguments travel percent-encoded in the host part of the URL.
  function invoke(method, args) {
    var url = "js-invoke://external:" + method + "@" + encodeURIComponent(JSON.stringify(args));
    var request = new XMLHttpRequest();
    request.open("GET", url, false);
    request.send(null);
    var answer = JSON.parse(request.responseText || "{}");
    if (answer.error) throw new Error(answer.error);
    return answer.result;
  }

  // The page message bridge's script may have made "external" first: it
  // keeps what it has.
  var external = typeof window.external === "object" && window.external ? window.external : {};
  var pagePlugins = {
    callFunction: function (id, data) {
      return invoke("callFunction", [id, typeof data === "string" ? data : JSON.stringify(data || {})]);
    },
    sendMessage: function (moduleName, childModuleName, msgId, data) {
      return invoke("sendMessage", [moduleName, childModuleName, msgId, data === undefined ? "" : data]);
    },
    url: function (method, args) {
      return "js-invoke://external:" + method + "@" + encodeURIComponent(JSON.stringify(args));
    }
  };

  for (var name in pagePlugins) {
    if (Object.prototype.hasOwnProperty.call(pagePlugins, name)) external[name] = pagePlugins[name];
  }
  window.juyueShell = juyueShell;
  window.external = external;
})(window);
