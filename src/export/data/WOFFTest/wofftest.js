// Builds the preview page from the data the exporter wrote into previewFont.
// Every text of the font is shown through textContent, never as markup.
(function () {
  "use strict";
  var data = window.previewFont;
  var preview = document.getElementById("preview");
  var featureState = {};
  var axisState = {};

  function applyStyle() {
    var size = document.getElementById("size").value;
    document.getElementById("sizeValue").textContent = size + " px";
    preview.style.fontSize = size + "px";
    preview.dir = document.getElementById("rtl").checked ? "rtl" : "ltr";
    var features = [];
    Object.keys(featureState).forEach(function (tag) {
      features.push('"' + tag.replace(/[^\x20-\x7e]|["\\]/g, "_") + '" ' + (featureState[tag] ? 1 : 0));
    });
    preview.style.fontFeatureSettings = features.length ? features.join(", ") : "normal";
    var axes = [];
    Object.keys(axisState).forEach(function (tag) {
      axes.push('"' + tag.replace(/[^\x20-\x7e]|["\\]/g, "_") + '" ' + Number(axisState[tag]));
    });
    preview.style.fontVariationSettings = axes.length ? axes.join(", ") : "normal";
  }

  function addFeature(entry) {
    var tag = entry[0], name = entry[1], on = entry[2];
    featureState[tag] = on;
    var label = document.createElement("label");
    var box = document.createElement("input");
    box.type = "checkbox";
    box.checked = on;
    box.addEventListener("change", function () { featureState[tag] = box.checked; applyStyle(); });
    label.appendChild(box);
    label.appendChild(document.createTextNode(" " + tag + " \u2013 " + name));
    document.getElementById("features").appendChild(label);
  }

  function addAxis(tag, axis) {
    axisState[tag] = axis.value;
    var label = document.createElement("label");
    label.appendChild(document.createTextNode((axis.name || tag) + " "));
    var slider = document.createElement("input");
    slider.type = "range";
    slider.min = axis.min;
    slider.max = axis.max;
    slider.step = "any";
    slider.value = axis.value;
    slider.dataset.tag = tag;
    slider.addEventListener("input", function () { axisState[tag] = slider.value; applyStyle(); });
    label.appendChild(slider);
    document.getElementById("axes").appendChild(label);
  }

  function addInstances() {
    var select = document.getElementById("instance");
    var names = Object.keys(data.instances || {});
    if (!names.length) { select.parentNode.style.display = "none"; return; }
    names.forEach(function (name) {
      var option = document.createElement("option");
      option.textContent = name;
      option.value = name;
      select.appendChild(option);
    });
    select.addEventListener("change", function () {
      var location = data.instances[select.value] || {};
      Object.keys(location).forEach(function (tag) {
        axisState[tag] = location[tag];
        var slider = document.querySelector('#axes input[data-tag="' + CSS.escape(tag) + '"]');
        if (slider) slider.value = location[tag];
      });
      applyStyle();
    });
  }

  document.getElementById("fontName").textContent = data.name;
  document.getElementById("madeWith").textContent =
      "Made with Vellumcraft " + data.version + " on " + data.made + (data.colour ? " \u2013 colour font" : "");
  document.getElementById("rtl").checked = data.direction === "RTL";
  data.texts.forEach(function (text) {
    var paragraph = document.createElement("p");
    paragraph.textContent = text;
    preview.appendChild(paragraph);
  });
  data.features.forEach(addFeature);
  Object.keys(data.axes || {}).forEach(function (tag) { addAxis(tag, data.axes[tag]); });
  addInstances();
  document.getElementById("size").addEventListener("input", applyStyle);
  document.getElementById("rtl").addEventListener("change", applyStyle);
  applyStyle();
})();
