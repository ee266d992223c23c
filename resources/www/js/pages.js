// What the firm's module pages share, over the page plug-ins of juyue.js:
// the way back to the first screen (the title bar's "back" element, which
// the application also offers to the keyboard's Escape), the other modules,
// the stored login, and answers in words under the control that asked.
(function (window) {
  "use strict";

  var pages = {
    // The first screen.
    home: function () {
      external.callFunction("switchPage", {});
    },
    // Another module of the application: "usercenter", "mall", "xiaodai",
    // "ggt", "open".
    open: function (module) {
      external.sendMessage(module, "", "50002", "");
    },
    // A page value the user centre keeps for every page ("htmlData").
    value: function (key) {
      var value = external.callFunction("getStorage", {key: key});
      return value === undefined || value === null ? "" : String(value);
    },
    setValue: function (key, value) {
      external.callFunction("setStorage", {key: key, value: value});
    },
    loggedIn: function () {
      return pages.value("login_state") === "1";
    },
    // An element with a class and a text.
    el: function (tag, className, text) {
      var e = document.createElement(tag);
      if (className) e.className = className;
      if (text !== undefined) e.textContent = text;
      return e;
    },
    // Shows an answer in the line; `bad` for one that says why not. The
    // line is brought into view: an answer below the window is no answer.
    say: function (line, text, bad) {
      line.textContent = text;
      line.className = bad ? "answer bad" : "answer";
      pages.reveal(line);
    },
    // Scrolls just far enough to show the element whole.
    reveal: function (element) {
      if (element.scrollIntoView) element.scrollIntoView({block: "nearest"});
    },
    // Asks a logged-out user to log in first, with the way there.
    askLogin: function (line, what) {
      pages.say(line, "请先登录「我的聚岳」，再" + what + "。", true);
      var go = pages.el("a", "link", "去登录");
      go.style.marginLeft = "6px";
      go.onclick = function () {
        pages.open("usercenter");
      };
      line.appendChild(go);
      pages.reveal(line);
    }
  };

  document.addEventListener("DOMContentLoaded", function () {
    var back = document.getElementById("back");
    if (back && !back.onclick) back.onclick = pages.home;
  });

  window.juyuePages = pages;
})(window);
